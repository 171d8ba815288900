/*
 * Multiplies a sprite's own size by the transform's scale, converts that to pixels and hands the
 * canvas a rectangle centred on the object, skipping sprites that cannot reach the screen.
 * OnEnable enters the component in the render system and OnDisable takes it out, so the two must
 * stay paired. Reflect ties field names to members for loading.
 */
#include "engine/render/sprite_renderer.h"

#include <cmath>

#include "engine/core/world.h"
#include "engine/scene/type_registry.h"

namespace engine {

void SpriteRenderer::OnEnable() { GetWorld().GetSystem<RenderSystem>().Register(*this); }
void SpriteRenderer::OnDisable() { GetWorld().GetSystem<RenderSystem>().Unregister(*this); }

Bounds SpriteRenderer::WorldBounds() const {
  Vec3 p = GetTransform().Position();
  if (!sprite) return {p, {}};
  Vec3 s = GetTransform().LossyScale();
  Vec2 size = sprite->WorldSize();
  // Half sizes use the absolute scale, so a mirrored sprite keeps positive extents: width 2 at
  // scale -3 gives 3.
  return {p, {std::fabs(size.x * s.x) / 2, std::fabs(size.y * s.y) / 2, 0}};
}

void SpriteRenderer::DrawWorld(Canvas& canvas, const CameraView& view) {
  if (!sprite) return;
  const Transform& t = GetTransform();
  Vec3 scale = t.LossyScale();
  Vec2 size = sprite->WorldSize();
  float w = std::fabs(size.x * scale.x) * view.pixelsPerUnit;
  float h = std::fabs(size.y * scale.y) * view.pixelsPerUnit;
  Vec2 centre = view.ToScreen(t.Position());
  // Cull what lies wholly off screen (the diagonal covers any rotation).
  float reach = std::sqrt(w * w + h * h) * 0.5f;
  if (centre.x + reach < 0 || centre.y + reach < 0 || centre.x - reach > view.screen.x ||
      centre.y - reach > view.screen.y)
    return;
  // Two flips cancel out: flipX on an object with negative x scale draws unmirrored.
  canvas.DrawSprite(*sprite, {centre.x - w / 2, centre.y - h / 2, w, h}, t.Rotation(), color,
                    flipX != (scale.x < 0), flipY != (scale.y < 0));
}

void SpriteRenderer::Reflect(TypeBuilder<SpriteRenderer>& t) {
  t.Field("sprite", &SpriteRenderer::sprite)
      .Field("color", &SpriteRenderer::color)
      .CustomField("sortingOrder",
                   [](SpriteRenderer& r, const FieldValue& v, LoadContext& ctx) {
                     // Read into a local first, so a value that fails to read leaves sortingOrder
                     // unchanged.
                     int order = 0;
                     if (!FieldCodec<int>::Read(v, order, ctx)) return false;
                     r.sortingOrder = order;
                     return true;
                   })
      .Field("flipX", &SpriteRenderer::flipX)
      .Field("flipY", &SpriteRenderer::flipY);
}

PUTAWAY_REGISTER_COMPONENT(SpriteRenderer)

}  // namespace engine
