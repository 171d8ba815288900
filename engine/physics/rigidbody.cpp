// The rigid body component: settings that the physics world applies at its next sync, velocities
// read from the simulation, and the scene-file fields.
#include "engine/physics/rigidbody.h"

#include <string>
#include <utility>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/physics/physics_impl.h"
#include "engine/scene/type_registry.h"

namespace engine {

template <>
struct EnumNames<BodyType2D> {
  static constexpr std::pair<const char*, BodyType2D> names[] = {
      {"Dynamic", BodyType2D::Dynamic}, {"Kinematic", BodyType2D::Kinematic}, {"Static", BodyType2D::Static}};
};

namespace {
// Serves both the lookup and the error text, so a new entry shows up in both. Matching is exact,
// case included.
constexpr std::pair<const char*, BodyConstraints> kConstraintNames[] = {
    {"None", BodyConstraints::None},
    {"FreezePositionX", BodyConstraints::FreezePositionX},
    {"FreezePositionY", BodyConstraints::FreezePositionY},
    {"FreezePosition", BodyConstraints::FreezePosition},
    {"FreezeRotation", BodyConstraints::FreezeRotation},
    {"FreezeAll", BodyConstraints::FreezeAll},
};

// Leaves out untouched on failure. A value that isn't a string skips the lookup and gets the same
// error as an unknown name.
bool ReadConstraintName(const FieldValue& v, BodyConstraints& out, LoadContext& ctx) {
  if (v.IsString()) {
    std::string s = v.AsString();
    for (const auto& [name, value] : kConstraintNames)
      if (s == name) return out = value, true;
  }
  std::string expected = "expected one of";
  for (const auto& [name, value] : kConstraintNames) expected += std::string(" '") + name + "'";
  ctx.Fail(v, expected + " (or an array of them)");
  return false;
}

// "FreezeRotation", or a list whose flags add up: ["FreezePositionX", "FreezeRotation"].
bool ReadConstraints(Rigidbody2D& rb, const FieldValue& v, LoadContext& ctx) {
  // An empty array stays at None. FreezePositionX with FreezeRotation gives 1 | 4 = 5, a value
  // with no name of its own. A bad entry returns before the setter runs, so the body keeps its old
  // constraints.
  BodyConstraints value = BodyConstraints::None;
  if (v.IsArray()) {
    for (std::size_t i = 0; i < v.Size(); ++i) {
      BodyConstraints one;
      if (!ReadConstraintName(v.At(i), one, ctx)) return false;
      value = value | one;
    }
  } else if (!ReadConstraintName(v, value, ctx)) {
    return false;
  }
  rb.SetConstraints(value);
  return true;
}
}  // namespace

void Rigidbody2D::SetBodyType(BodyType2D type) {
  if (bodyType == type) return;
  bodyType = type;
  Changed();
}

void Rigidbody2D::SetGravityScale(float scale) {
  if (gravityScale == scale) return;
  gravityScale = scale;
  Changed();
}

void Rigidbody2D::SetConstraints(BodyConstraints value) {
  if (constraints == value) return;
  constraints = value;
  Changed();
}

// A pending value wins over the simulation's, so game code reads back what it has just set. With
// neither a pending value nor a simulated body, the result is zero.
Vec2 Rigidbody2D::Velocity() const {
  if (velocityPending) return pendingVelocity;
  if (node && node->body && node->hasRigidbody) return physics_detail::FromB2(node->body->GetLinearVelocity());
  return {};
}

// Has no equality check, unlike the settings above: the simulation changes velocity by itself, so
// setting the same value again must still reach it.
void Rigidbody2D::SetVelocity(Vec2 value) {
  pendingVelocity = value;
  velocityPending = true;
  Changed();
}

float Rigidbody2D::AngularVelocity() const {
  if (angularVelocityPending) return pendingAngularVelocity;
  // The simulation works in radians: a body turning at pi radians per second reads as 180.
  if (node && node->body && node->hasRigidbody) return node->body->GetAngularVelocity() * kRadToDeg;
  return 0;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
  pendingAngularVelocity = degreesPerSecond;
  angularVelocityPending = true;
  Changed();
}

// physics is null before the first OnEnable and after OnDestroy; a setter called then just stores
// its value.
void Rigidbody2D::Changed() {
  if (physics) physics->impl->BodyChanged(*this);
}

void Rigidbody2D::OnEnable() {
  physics = &GetWorld().GetSystem<PhysicsWorld>();
  physics->impl->BodyEnabled(*this);
}

// Keeps the physics pointer, so setters still report changes while the component is off; OnDestroy
// is what clears it.
void Rigidbody2D::OnDisable() { Changed(); }

void Rigidbody2D::OnDestroy() {
  if (physics) physics->impl->BodyDestroyed(*this);
  physics = nullptr;
}

void Rigidbody2D::Reflect(TypeBuilder<Rigidbody2D>& t) {
  t.Field("bodyType", &Rigidbody2D::bodyType)
      .Field("gravityScale", &Rigidbody2D::gravityScale)
      .CustomField("constraints", ReadConstraints);
}

}  // namespace engine

PUTAWAY_REGISTER_COMPONENT_AS(engine::Rigidbody2D, "Rigidbody2D")
