// Draws a sprite at its object's world pose. Drawn by `sortingOrder` (higher on top), ties broken by
// hierarchy order. A negative scale flips the sprite, as do flipX/flipY.
#pragma once

#include "engine/core/component.h"
#include "engine/render/draw_order.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite.h"

namespace engine {

template <class T>
class TypeBuilder;

class SpriteRenderer final : public Component, public WorldDrawable {
 public:
  SpritePtr sprite;
  Color color;
  DrawOrder sortingOrder = 0;
  bool flipX = false;
  bool flipY = false;

  // The sprite's world-space rectangle (ignoring rotation): centre and half sizes.
  Bounds WorldBounds() const;

  void OnEnable() override;
  void OnDisable() override;
  int SortingOrder() const override { return sortingOrder; }
  SceneObject& DrawableObject() const override { return Object(); }
  void DrawWorld(Canvas& canvas, const CameraView& view) override;

  static void Reflect(TypeBuilder<SpriteRenderer>& t);
};

}  // namespace engine
