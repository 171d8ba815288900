// A 2D rigid body on a scene object. Dynamic bodies are moved by the simulation (gravity, collisions)
// and write their pose back to the object's transform after each fixed step; kinematic and static
// bodies go where their transform puts them. Any body type makes its object's colliders count as
// "having a body" for overlap reports. Changes made by game code take effect at the next fixed step.
#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

template <class T>
class TypeBuilder;
class PhysicsWorld;
namespace physics_detail {
struct BodyNode;
struct Impl;
}  // namespace physics_detail

enum class BodyType2D { Dynamic, Kinematic, Static };

// What the simulation may not change. Flags; the combined values have names of their own so a scene
// file can give one name.
enum class BodyConstraints : std::uint8_t {
  None = 0,
  FreezePositionX = 1,
  FreezePositionY = 2,
  FreezePosition = 3,
  FreezeRotation = 4,
  FreezeAll = 7,
};
constexpr BodyConstraints operator|(BodyConstraints a, BodyConstraints b) {
  return static_cast<BodyConstraints>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}
constexpr BodyConstraints operator&(BodyConstraints a, BodyConstraints b) {
  return static_cast<BodyConstraints>(static_cast<std::uint8_t>(a) & static_cast<std::uint8_t>(b));
}
constexpr bool Has(BodyConstraints set, BodyConstraints flag) { return (set & flag) == flag; }

class Rigidbody2D final : public Component {
 public:
  BodyType2D BodyType() const { return bodyType; }
  void SetBodyType(BodyType2D type);
  float GravityScale() const { return gravityScale; }
  void SetGravityScale(float scale);
  BodyConstraints Constraints() const { return constraints; }
  void SetConstraints(BodyConstraints value);

  // World units per second and degrees per second. A velocity set between steps is applied at the next
  // step; frozen axes stay at 0.
  Vec2 Velocity() const;
  void SetVelocity(Vec2 value);
  float AngularVelocity() const;
  void SetAngularVelocity(float degreesPerSecond);

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  static void Reflect(TypeBuilder<Rigidbody2D>& t);

 private:
  friend struct physics_detail::Impl;
  void Changed();

  BodyType2D bodyType = BodyType2D::Dynamic;
  float gravityScale = 1;
  BodyConstraints constraints = BodyConstraints::None;
  // Set by game code, handed to the simulation at the next step.
  Vec2 pendingVelocity;
  float pendingAngularVelocity = 0;
  bool velocityPending = false;
  bool angularVelocityPending = false;
  PhysicsWorld* physics = nullptr;
  physics_detail::BodyNode* node = nullptr;
};

}  // namespace engine
