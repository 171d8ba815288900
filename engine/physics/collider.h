// 2D colliders: a box or a circle on a scene object, solid or a trigger. The shape is given in the
// object's local units (offset from its pivot, size or radius) and follows the object's world pose and
// lossy scale. A collider belongs to the rigid body on its own object; without one it is static.
//
// State set by game code (enabled, trigger flag, offset, size, radius) takes effect in the physics world
// at the next fixed step or query, whichever comes first: a collider switched off and on again between
// two steps keeps its overlaps without an end and a new begin.
#pragma once

#include <algorithm>
#include <cmath>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

template <class T>
class TypeBuilder;
class PhysicsWorld;
class Rigidbody2D;
namespace physics_detail {
struct ColliderNode;
struct Impl;
}  // namespace physics_detail

// A collider's shape in its object's local units, before scale.
struct ColliderShape {
  enum class Kind { Box, Circle };
  Kind kind = Kind::Box;
  Vec2 offset;
  Vec2 size{1, 1};      // boxes
  float radius = 0.5f;  // circles
  bool operator==(const ColliderShape&) const = default;
};

// The shape after the object's lossy scale, in the body's frame (centre relative to the pivot).
struct ScaledShape {
  Vec2 center;
  Vec2 half;  // boxes
  float radius = 0;  // circles
};
inline ScaledShape ScaleShape(const ColliderShape& s, Vec2 scale) {
  ScaledShape out;
  out.center = {s.offset.x * scale.x, s.offset.y * scale.y};
  out.half = {std::fabs(s.size.x * scale.x) * 0.5f, std::fabs(s.size.y * scale.y) * 0.5f};
  out.radius = std::max(s.radius, 0.0f) * std::max(std::fabs(scale.x), std::fabs(scale.y));
  return out;
}

class Collider2D : public Component {
 public:
  bool IsTrigger() const { return isTrigger; }
  void SetIsTrigger(bool trigger);
  Vec2 Offset() const { return offset; }
  void SetOffset(Vec2 value);

  // World-space axis-aligned bounds from the current transform (also while disabled); z is the object's
  // world z with no depth.
  engine::Bounds Bounds() const;
  // The rigid body this collider moves with (the enabled one on its own object), or null: static.
  Rigidbody2D* AttachedRigidbody() const;

  virtual ColliderShape Shape() const = 0;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  static void Reflect(TypeBuilder<Collider2D>& t);

 protected:
  Collider2D() = default;
  void ShapeChanged();  // subclasses call this when their size or radius changes

 private:
  friend struct physics_detail::Impl;
  bool isTrigger = false;
  Vec2 offset;
  PhysicsWorld* physics = nullptr;
  physics_detail::ColliderNode* node = nullptr;
};

class BoxCollider2D final : public Collider2D {
 public:
  Vec2 Size() const { return size; }
  void SetSize(Vec2 value);  // negative parts are taken as 0
  ColliderShape Shape() const override;
  static void Reflect(TypeBuilder<BoxCollider2D>& t);

 private:
  Vec2 size{1, 1};
};

class CircleCollider2D final : public Collider2D {
 public:
  float Radius() const { return radius; }
  void SetRadius(float value);  // a negative radius is taken as 0
  ColliderShape Shape() const override;
  static void Reflect(TypeBuilder<CircleCollider2D>& t);

 private:
  float radius = 0.5f;
};

}  // namespace engine
