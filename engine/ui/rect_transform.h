// The screen-space layer's geometry. A ScreenCanvas marks the root of an interface; every object under
// it is a rectangle. An object with a RectTransform places its rectangle against its parent's:
//
//   anchorMin, anchorMax   corners of the anchor box, as fractions of the parent rectangle (0,0 is its
//                          lower left, 1,1 its upper right)
//   sizeDelta              the rectangle's size minus the anchor box's size (equal anchors: the size)
//   pivot                  the point of the rectangle that is placed, as a fraction of its size
//   anchoredPosition       the pivot's offset from the anchor reference point (the point of the anchor
//                          box at the pivot's fractions)
//   offsetMin, offsetMax   lower-left and upper-right corners relative to the anchor box's corners
//
// Units are reference pixels of a 1920 x 1080 screen; the canvas scales them to the real screen (see
// ScreenCanvas). The object's Transform is kept in step: its local position is the pivot relative to
// the parent's pivot, in reference units, so a canvas's objects have world positions in screen pixels
// (origin lower left, y up), and animations, tweens and game code may move them through the Transform
// like any object; the rectangle follows. An object under a canvas without a RectTransform is a
// rectangle like its parent's, moved by its own Transform (a plain group).
#pragma once

#include <functional>
#include <optional>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/canvas.h"

namespace engine {

template <class T>
class TypeBuilder;

class ScreenCanvas;

class RectTransform final : public Component {
 public:
  Vec2 AnchorMin() const { return anchorMin; }
  Vec2 AnchorMax() const { return anchorMax; }
  Vec2 Pivot() const { return pivot; }
  Vec2 SizeDelta() const { return sizeDelta; }
  Vec2 AnchoredPosition() const;
  Vec2 OffsetMin() const;
  Vec2 OffsetMax() const;
  void SetAnchorMin(Vec2 v);
  void SetAnchorMax(Vec2 v);
  void SetPivot(Vec2 v);
  void SetSizeDelta(Vec2 v);
  void SetAnchoredPosition(Vec2 v);
  // Moves one corner and keeps the other where it is.
  void SetOffsetMin(Vec2 v);
  void SetOffsetMax(Vec2 v);
  // Sets the size along one axis whatever the anchors (the anchor box's share is taken out).
  void SetSize(Vec2 size);

  // The rectangle's size in reference units.
  Vec2 Size() const;

  // Writes the Transform from the rectangle (after taking over a move made through the Transform);
  // the screen-space layer calls it for every active rectangle before it reads input and before it
  // draws, in frames where something changed (UiSystem::Layout).
  void Sync();

  void OnCreate() override;

  static void Reflect(TypeBuilder<RectTransform>& t);

 private:
  // The parent's rectangle: its size and pivot in reference units; false when not under a canvas.
  bool ParentRect(Vec2& size, Vec2& parentPivot) const;
  // The anchor reference point relative to the parent's pivot.
  Vec2 AnchorReference(Vec2 parentSize, Vec2 parentPivot) const;
  void TakeOverTransformMove() const;
  void Write();
  void WriteSubtree();
  void Reshape(const std::function<void()>& change);

  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 sizeDelta{100, 100};
  mutable Vec2 anchoredPosition;
  mutable bool written = false;
  mutable Vec2 lastWritten;
};

// The root of an interface, drawn over the world. Its rectangle is the whole screen; its scale factor
// turns reference units into pixels:
//   k = exp(lerp(ln(screenWidth / referenceWidth), ln(screenHeight / referenceHeight), match))
// match 0 follows the width, 1 the height, the default 0.5 blends them (a geometric mean), so a wider
// or a narrower screen than 16:9 neither crops the layout much in one direction nor blows it up in the
// other. At 16:9 every match gives the same k (1280 x 720: 2/3). Canvases are drawn by sortingOrder,
// then hierarchy order; the canvas object should be at the top level (its Transform is set to the
// screen's centre and scaled by k).
class ScreenCanvas final : public Component {
 public:
  Vec2 referenceResolution{1920, 1080};
  float match = 0.5f;
  int sortingOrder = 0;

  float ScaleFactor() const { return scale; }
  Vec2 ScreenSize() const { return screen; }
  Vec2 ReferenceSize() const { return {screen.x / scale, screen.y / scale}; }  // the canvas rectangle
  // Sets the screen size and places the root's Transform (the layer does this in each layout pass).
  void Fit(Vec2 screenSize);

  void OnEnable() override;
  void OnDisable() override;

  static void Reflect(TypeBuilder<ScreenCanvas>& t);

 private:
  Vec2 screen{1920, 1080};
  float scale = 1;
};

// Where an object under a canvas lies on the screen, in pixels from the top left (rotation ignored);
// none when the object is not under a canvas.
std::optional<ScreenRect> ScreenRectOf(const SceneObject& object);
// The canvas an object belongs to (itself or its nearest ancestor with a ScreenCanvas).
ScreenCanvas* CanvasOf(const SceneObject& object);

}  // namespace engine
