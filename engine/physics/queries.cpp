// Shape queries against the overlap broad phase: it holds every enabled collider (triggers too) with
// its exact shape. A query first syncs, so it sees the transforms and flags of this very moment.
#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/physics/physics_impl.h"

namespace engine {

using namespace physics_detail;

namespace {
// Gathers the colliders that really touch the query shape. The broad phase offers each proxy whose
// enlarged bounds meet the query box, so a candidate can still miss and needs the exact test.
struct Probe {
  const b2BroadPhase* phase;
  b2Vec2 center;
  float radius;
  std::uint32_t mask;
  b2CircleShape circle;
  b2Transform identity;
  std::vector<ColliderNode*> hits;

  bool QueryCallback(int proxy) {
    auto* c = static_cast<ColliderNode*>(phase->GetUserData(proxy));
    // With the default mask, layer 2 gives 1u << 2 = 4, a bit that ~4 has clear, so the collider
    // is skipped. Returning true keeps the search going; false would end it here.
    if (!c->collider || !(mask & (1u << c->collider->Object().Layer()))) return true;
    bool hit = radius <= 0 ? c->Exact()->TestPoint(c->xf, center)
                           : b2TestOverlap(&circle, 0, c->Exact(), 0, identity, c->xf);
    if (hit) hits.push_back(c);
    return true;
  }
};
}  // namespace

std::vector<ColliderNode*> Impl::Query(Vec2 center, float radius, std::uint32_t mask, bool firstOnly) {
  Sync();
  // A negative radius becomes 0, which keeps the box from turning inside out and selects the point
  // test.
  Probe probe{&phase, ToB2(center), std::max(radius, 0.0f), mask, {}, {}, {}};
  probe.circle.m_p.SetZero();
  probe.circle.m_radius = probe.radius;
  // The circle is centered on its own origin, so this transform carries it to the query center;
  // despite its name it holds a translation.
  probe.identity.Set(probe.center, 0.0f);
  b2AABB box;
  box.lowerBound = probe.center - b2Vec2(probe.radius, probe.radius);
  box.upperBound = probe.center + b2Vec2(probe.radius, probe.radius);
  phase.Query(&probe, box);
  auto byId = [](const ColliderNode* x, const ColliderNode* y) { return x->id < y->id; };
  if (firstOnly && probe.hits.size() > 1) {
    auto first = std::min_element(probe.hits.begin(), probe.hits.end(), byId);
    return {*first};
  }
  std::sort(probe.hits.begin(), probe.hits.end(), byId);
  // hits is a member of a local, not a local itself, so without the move it would be copied.
  return std::move(probe.hits);
}

Collider2D* PhysicsWorld::OverlapPoint(Vec2 point, std::uint32_t layerMask) {
  return OverlapCircle(point, 0.0f, layerMask);
}

Collider2D* PhysicsWorld::OverlapCircle(Vec2 center, float radius, std::uint32_t layerMask) {
  auto hits = impl->Query(center, radius, layerMask, true);
  return hits.empty() ? nullptr : hits.front()->collider;
}

std::vector<Collider2D*> PhysicsWorld::OverlapCircleAll(Vec2 center, float radius, std::uint32_t layerMask) {
  std::vector<Collider2D*> out;
  for (ColliderNode* c : impl->Query(center, radius, layerMask, false)) out.push_back(c->collider);
  return out;
}

}  // namespace engine
