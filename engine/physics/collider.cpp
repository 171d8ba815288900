// Collider components: their settings, bounds and scene-file fields. The physics world picks changes
// up at its next sync; these only tell it that something changed.
#include "engine/physics/collider.h"

#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/physics/physics_impl.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/type_registry.h"

namespace engine {

void Collider2D::SetIsTrigger(bool trigger) {
  if (isTrigger == trigger) return;
  isTrigger = trigger;
  ShapeChanged();
}

void Collider2D::SetOffset(Vec2 value) {
  if (offset == value) return;
  offset = value;
  ShapeChanged();
}

void Collider2D::ShapeChanged() {
  // Null before the first enable and after OnDestroy. A change made before then is just stored,
  // and OnEnable reports the collider with its current values.
  if (physics) physics->impl->ColliderChanged(*this);
}

void Collider2D::OnEnable() {
  physics = &GetWorld().GetSystem<PhysicsWorld>();
  physics->impl->ColliderEnabled(*this);
}

// An object being destroyed is first disabled, all of it, then destroyed component by component. Its
// collider lets go while disabling, so the ends reach every component of the object, whatever their
// order, before any of them is destroyed.
void Collider2D::OnDisable() {
  if (!physics) return;
  // Children are destroyed with their parent, so a queued ancestor counts as much as the object
  // itself. Without one this is a plain disable: the physics world hears of a change, and the
  // collider can be enabled again.
  for (const Transform* t = &GetTransform(); t; t = t->Parent())
    if (t->Object().IsDestroyQueued()) return physics->impl->ColliderDestroyed(*this);
  physics->impl->ColliderChanged(*this);
}

void Collider2D::OnDestroy() {
  // Covers a component destroyed on its own, for which OnDisable only reported a change. When the
  // whole object goes, OnDisable has already made this call and it comes a second time here.
  if (physics) physics->impl->ColliderDestroyed(*this);
  physics = nullptr;
}

// Looks at the collider's own object only, not its parents, and skips disabled bodies; null when
// none is enabled.
Rigidbody2D* Collider2D::AttachedRigidbody() const {
  for (Rigidbody2D* rb : Object().GetComponents<Rigidbody2D>())
    if (rb->Enabled()) return rb;
  return nullptr;
}

// Worked out from the transform at each call, not read from the physics world, so a move shows
// here before the next sync.
engine::Bounds Collider2D::Bounds() const {
  const Transform& t = GetTransform();
  Vec3 p = t.Position();
  Vec3 s = t.LossyScale();
  float degrees = t.Rotation();
  ScaledShape g = ScaleShape(Shape(), {s.x, s.y});
  // The scaled offset is rotated before the position is added, so the shape's centre swings around
  // the object's origin.
  Vec2 center = Vec2{p.x, p.y} + Rotate(g.center, degrees);
  Vec2 extents{g.radius, g.radius};
  if (Shape().kind == ColliderShape::Kind::Box) {
    float c = 1, sn = 0;
    if (degrees != 0) {
      c = std::fabs(std::cos(degrees * kDegToRad));
      sn = std::fabs(std::sin(degrees * kDegToRad));
    }
    // Half size of the upright box around the rotated one; the absolute values keep it positive at
    // any angle. Half sizes 2 and 1 give 1 and 2 at 90 degrees, and about 2.12 each at 45.
    extents = {c * g.half.x + sn * g.half.y, sn * g.half.x + c * g.half.y};
  }
  return {Vec3(center.x, center.y, p.z), Vec3(extents.x, extents.y, 0)};
}

void Collider2D::Reflect(TypeBuilder<Collider2D>& t) {
  // Loading writes these fields directly, without ShapeChanged; a staged object runs no hooks
  // until it is committed, and OnEnable then reports the collider.
  t.Field("isTrigger", &Collider2D::isTrigger).Field("offset", &Collider2D::offset);
}

// ---------------------------------------------------------------- box

void BoxCollider2D::SetSize(Vec2 value) {
  // Clamped before the comparison, so (-3, 2) on a box of size (0, 2) counts as no change.
  value = {std::max(value.x, 0.0f), std::max(value.y, 0.0f)};
  if (size == value) return;
  size = value;
  ShapeChanged();
}

ColliderShape BoxCollider2D::Shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Box;
  s.offset = Offset();
  s.size = size;
  return s;
}

void BoxCollider2D::Reflect(TypeBuilder<BoxCollider2D>& t) {
  t.Inherit<Collider2D>().CustomField("size", [](BoxCollider2D& c, const FieldValue& v, LoadContext& ctx) {
    Vec2 s;
    if (!FieldCodec<Vec2>::Read(v, s, ctx)) return false;
    // Unlike SetSize, a scene file's negative size is an error and not clamped; the collider keeps
    // its old size.
    if (s.x < 0 || s.y < 0) return ctx.Fail(v, "expected a width and a height of 0 or more"), false;
    c.size = s;
    return true;
  });
}

// ---------------------------------------------------------------- circle

void CircleCollider2D::SetRadius(float value) {
  value = std::max(value, 0.0f);
  if (radius == value) return;
  radius = value;
  ShapeChanged();
}

ColliderShape CircleCollider2D::Shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Circle;
  s.offset = Offset();
  s.radius = radius;
  return s;
}

void CircleCollider2D::Reflect(TypeBuilder<CircleCollider2D>& t) {
  t.Inherit<Collider2D>().CustomField("radius", [](CircleCollider2D& c, const FieldValue& v, LoadContext& ctx) {
    float r;
    if (!FieldCodec<float>::Read(v, r, ctx)) return false;
    // Zero passes; a negative radius fails the field, where SetRadius would raise it to 0.
    if (r < 0) return ctx.Fail(v, "expected a radius of 0 or more"), false;
    c.radius = r;
    return true;
  });
}

}  // namespace engine

PUTAWAY_REGISTER_COMPONENT_AS(engine::BoxCollider2D, "BoxCollider2D")
PUTAWAY_REGISTER_COMPONENT_AS(engine::CircleCollider2D, "CircleCollider2D")
