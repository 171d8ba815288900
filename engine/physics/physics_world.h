// The 2D physics world: colliders and rigid bodies of the loaded scenes, stepped in the frame's fixed
// steps, with overlap and contact reports and shape queries. Box2D is inside; nothing of it shows here.
//
// Each fixed step (after the fixed-step hooks):
//   1. state changes made by game code since the last step (enabled, trigger, shape, body settings) and
//      objects moved through their transform are carried into the simulation;
//   2. the simulation steps; dynamic bodies write their pose back to their transforms;
//   3. reports are delivered, in a fixed order: overlap ends, overlap begins and stays, contact ends,
//      contact begins and stays, each group by the pair of the colliders' ids (ids follow the order
//      colliders were first enabled). Each goes to every component of both objects whose type overrides
//      the hooks, enabled or not, so a component switched off for a while never misses an end.
// Overlap reports come for touching pairs where at least one collider is a trigger and at least one
// object has a rigid body (of any type); stay comes on every step while they touch. Contact reports
// come for solid pairs that collide (at least one dynamic body). A pair that stops qualifying (a
// collider disabled, its object deactivated, a trigger flag switched) gets its end at the next step;
// a collider that is destroyed gets its ends at once, while it still exists. Reports are collected
// during the step and delivered after it, so hooks may change anything, destroy objects included.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/system.h"

namespace engine {

class Collider2D;
class Rigidbody2D;
namespace physics_detail {
struct Impl;
}

// Layer masks have one bit per object layer. Layer 2 holds what pointer queries pass over, so the
// default mask is every layer but 2 (the value -5 as a signed 32-bit integer).
constexpr std::uint32_t kDefaultLayerMask = ~(1u << 2);
constexpr std::uint32_t kAllLayers = ~0u;

class PhysicsWorld final : public System {
 public:
  explicit PhysicsWorld(World& world);
  ~PhysicsWorld() override;

  Vec2 Gravity() const;
  void SetGravity(Vec2 gravity);  // default (0, -9.81)

  // Queries see the current transforms and collider states. They hit triggers and solids alike, never a
  // disabled collider or one on an inactive object, and only colliders whose object's layer is in the
  // mask. Where several qualify, the single-result forms return the one first enabled (lowest id); the
  // list form is in that order. A radius of 0 (or less) is a point test.
  Collider2D* OverlapPoint(Vec2 point, std::uint32_t layerMask = kDefaultLayerMask);
  Collider2D* OverlapCircle(Vec2 center, float radius, std::uint32_t layerMask = kDefaultLayerMask);
  std::vector<Collider2D*> OverlapCircleAll(Vec2 center, float radius, std::uint32_t layerMask = kDefaultLayerMask);

  // Counts for benchmarks and diagnostics.
  struct Stats {
    int colliders = 0;       // in the simulation now
    int bodies = 0;
    int candidatePairs = 0;  // pairs whose enlarged bounds overlap
    int overlaps = 0;        // touching overlap pairs
    int contacts = 0;        // touching contact pairs
  };
  Stats GetStats() const;

  void FixedStep(float dt) override;

 private:
  friend class Collider2D;
  friend class Rigidbody2D;
  std::unique_ptr<physics_detail::Impl> impl;
};

}  // namespace engine
