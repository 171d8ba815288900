#include "game/toolkit/re_name_collider.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/scene/type_registry.h"

// A stay's answer follows from the two draw orders, the other's renderer and layer, `children` and
// whether the other is listed already; `children` is set by the scene and the list changes only by these
// hooks. So with no draw order changed anywhere and no component come or gone, a stay would answer as the
// last one did, and the engine leaves it out (code that edited `children` or the list got through
// GetCollidingObjects while an overlap goes on would be followed at the next change of a draw order).
void ReNameCollider::OnCreate() {
  myRenderer = Object().GetComponent<engine::SpriteRenderer>();
  nameCurr = Object().Name();
  HearStaysOfTargetLayers();
  Object().HearStaysOnChangeOf(*this, engine::DrawOrder::Version());
}

// Stays from objects outside the target layers are ignored, so the engine need not send them at all.
void ReNameCollider::HearStaysOfTargetLayers() {
  heardLayers = targetLayerMask;
  Object().HearStaysFrom(*this, heardLayers);
}

void ReNameCollider::OnUpdate() {
  if (targetLayerMask != heardLayers) HearStaysOfTargetLayers();  // the mask was changed while playing
  // The name follows whether anything covers the object; with neither that nor the name changed since
  // the last frame there is nothing to compare. A destroyed cover has had its end report; the handle
  // check only guards against one left behind.
  bool dead = false;
  for (const auto& r : collidedObjects) dead |= !r;
  if (!dead && nameKept && collidedObjects.empty() == !keptCovered && Object().NameVersion() == keptNameVersion)
    return;
  KeepName();
}

void ReNameCollider::KeepName() {
  std::erase_if(collidedObjects, [](const auto& r) { return !r; });
  const bool covered = !collidedObjects.empty();
  if (!covered) {
    if (Object().Name() != nameCurr) Object().SetName(nameCurr);
  } else if (Object().Name() != nameBlock) {
    Object().SetName(nameBlock);
  }
  nameKept = true;
  keptCovered = covered;
  keptNameVersion = Object().NameVersion();
}

const engine::SpriteRenderer* ReNameCollider::SeeRenderer() {
  seenRenderer = myRenderer.Get();
  const bool own = seenRenderer && &seenRenderer->Object() == &Object();
  seenRendererEpoch = own ? engine::SceneObject::ComponentsEpoch() : ~std::uint64_t{0};
  return seenRenderer;
}

inline bool ReNameCollider::Contains(const std::vector<engine::Ref<engine::Collider2D>>& list,
                                     const engine::Collider2D& c) const {
  for (const auto& r : list)
    if (r.PointsAt(&c)) return true;
  return false;
}

void ReNameCollider::Remove(const engine::Collider2D& c) {
  std::erase_if(collidedObjects, [&](const auto& r) { return r.PointsAt(&c); });
}

void ReNameCollider::Cover(engine::Collider2D& c) {
  if (!Contains(children, c)) collidedObjects.push_back(&c);
}

inline void ReNameCollider::Decide(engine::Collider2D& other, const engine::SpriteRenderer* theirs,
                                   const engine::SpriteRenderer* mine) {
  if (!theirs) return;  // nothing drawn, nothing covers
  const bool above = theirs->sortingOrder > (mine ? mine->sortingOrder.Value() : 0);
  if (above == Contains(collidedObjects, other)) return;
  if (above)
    Cover(other);
  else
    Remove(other);
}

// Runs on every step for every touching pair, so it reads only what decides the answer, and whatever is
// rare (a renderer to look up, a component without a type key, a change of the list) is out of line: the
// common cases (a cover above that is listed already, or one below that is not listed) are a look
// through the short list and nothing more, with no registers to save.
void ReNameCollider::OnOverlapStay(engine::Collider2D& other) {
  const engine::SceneObject& theirObject = other.Object();
  if (!(targetLayerMask & (1u << theirObject.Layer()))) return;
  const engine::SpriteRenderer* theirs;
  if (engine::SceneObject::ComponentsEpoch() != seenRendererEpoch || !theirObject.GetKeyedComponent(theirs))
    return StayLookingUp(other);
  Decide(other, theirs, seenRenderer);
}

void ReNameCollider::StayLookingUp(engine::Collider2D& other) {
  Decide(other, other.Object().GetComponent<engine::SpriteRenderer>(), SeeRenderer());
}

void ReNameCollider::OnOverlapEnd(engine::Collider2D& other) { Remove(other); }

void ReNameCollider::Reflect(engine::TypeBuilder<ReNameCollider>& t) {
  t.Field("children", &ReNameCollider::children).Field("targetLayerMask", &ReNameCollider::targetLayerMask);
}

PUTAWAY_REGISTER_COMPONENT(ReNameCollider)
