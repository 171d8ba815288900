// Things the screen-space layer draws: a Graphic fills its object's rectangle; Image with a sprite or a
// plain colour, Label with text (label.h). Widgets (buttons, toggles) change a graphic's look through
// its tint and visibility, which are the widget's and never written by the scene.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/canvas.h"
#include "engine/render/sprite.h"

namespace engine {

template <class T>
class TypeBuilder;

class Graphic : public Component {
 public:
  Color color;
  bool raycastTarget = true;  // takes presses (and so hides what lies below it from them)

  // Multiplied into `color` when drawn: the owning widget's state colour.
  Color Tint() const { return tint; }
  void SetTint(Color c) { tint = c; }
  // A hidden graphic is not drawn (its children are); toggles hide their check mark this way.
  bool IsShown() const { return shown; }
  void SetShown(bool on) { shown = on; }

  // The colour drawn: colour x tint.
  Color DrawColor() const { return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a}; }
  virtual void DrawUi(Canvas& canvas, const ScreenRect& rect, float rotation) = 0;

  static void Reflect(TypeBuilder<Graphic>& t);

 private:
  Color tint;
  bool shown = true;
};

class Image : public Graphic {
 public:
  SpritePtr sprite;             // none: a plain rectangle of `color`
  bool preserveAspect = false;  // fit the sprite inside the rectangle instead of stretching it

  // Shown instead of `sprite` while set (a button's pressed or disabled sprite).
  void SetOverrideSprite(SpritePtr s) { overrideSprite = std::move(s); }
  // Sizes the rectangle to the sprite's own pixels (one reference unit per pixel), anchors together.
  void SetNativeSize();

  void DrawUi(Canvas& canvas, const ScreenRect& rect, float rotation) override;
  static void Reflect(TypeBuilder<Image>& t);

 private:
  SpritePtr overrideSprite;
};

}  // namespace engine
