#include "game/toolkit/re_name_collider.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/scene/type_registry.h"

void ReNameCollider::OnCreate() {
  myRenderer = Object().GetComponent<engine::SpriteRenderer>();
  nameCurr = Object().Name();
}

void ReNameCollider::OnUpdate() {
  // A destroyed cover has had its end report; this only guards against a handle left behind.
  std::erase_if(collidedObjects, [](const auto& r) { return !r; });
  // The name is set every frame in effect; writing only when it differs keeps the frame free of copies.
  if (collidedObjects.empty()) {
    if (Object().Name() != nameCurr) Object().SetName(nameCurr);
  } else if (Object().Name() != nameBlock) {
    Object().SetName(nameBlock);
  }
}

bool ReNameCollider::Contains(const std::vector<engine::Ref<engine::Collider2D>>& list,
                              const engine::Collider2D& c) const {
  for (const auto& r : list)
    if (r.Get() == &c) return true;
  return false;
}

void ReNameCollider::Remove(const engine::Collider2D& c) {
  if (collidedObjects.empty()) return;  // the common case of a stay from below: nothing to look through
  std::erase_if(collidedObjects, [&](const auto& r) { return r.Get() == &c; });
}

// Runs on every step for every touching pair, so it reads only what decides the answer.
void ReNameCollider::OnOverlapStay(engine::Collider2D& other) {
  const engine::SceneObject& theirObject = other.Object();
  if (!(targetLayerMask & (1u << theirObject.Layer()))) return;
  auto* theirs = theirObject.GetComponent<engine::SpriteRenderer>();
  if (!theirs) return;  // nothing drawn, nothing covers
  const engine::SpriteRenderer* mine = myRenderer.Get();
  if (theirs->sortingOrder > (mine ? mine->sortingOrder : 0)) {
    if (!Contains(collidedObjects, other) && !Contains(children, other)) collidedObjects.push_back(&other);
  } else {
    Remove(other);
  }
}

void ReNameCollider::OnOverlapEnd(engine::Collider2D& other) { Remove(other); }

void ReNameCollider::Reflect(engine::TypeBuilder<ReNameCollider>& t) {
  t.Field("children", &ReNameCollider::children).Field("targetLayerMask", &ReNameCollider::targetLayerMask);
}

PUTAWAY_REGISTER_COMPONENT(ReNameCollider)
