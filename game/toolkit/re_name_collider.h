// Makes a covered object unpickable: while a collider of a target layer overlaps it and is drawn above
// it, the object is named "block" (the pointer routing picks only integer names); it gets its own name
// back when the last covering collider has gone or is drawn below it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/physics/collider.h"
#include "engine/render/sprite_renderer.h"

class ReNameCollider : public engine::Component {
 public:
  std::vector<engine::Ref<engine::Collider2D>> children;
  std::uint32_t targetLayerMask = 0;

 private:
  // Beside the mask (in what would be its padding): OnUpdate compares the two on every frame.
  std::uint32_t heardLayers = 0;  // the layers the engine sends stays from (targetLayerMask when set)

 public:
  std::vector<engine::Ref<engine::Collider2D>> collidedObjects;
  engine::Ref<engine::SpriteRenderer> myRenderer;
  std::string nameCurr;
  static constexpr const char* nameBlock = "block";

  std::vector<engine::Ref<engine::Collider2D>>& GetCollidingObjects() { return collidedObjects; }

  void OnCreate() override;
  void OnUpdate() override;
  void OnOverlapBegin(engine::Collider2D& other) override { OnOverlapStay(other); }
  void OnOverlapStay(engine::Collider2D& other) override;
  void OnOverlapEnd(engine::Collider2D& other) override;

  static void Reflect(engine::TypeBuilder<ReNameCollider>& t);

 private:
  [[gnu::noinline]] void HearStaysOfTargetLayers();
  // What OnUpdate last made the name agree with.
  bool nameKept = false;
  bool keptCovered = false;
  std::uint32_t keptNameVersion = 0;
  // `myRenderer` (set at creation) as last looked at, and the components epoch then: the renderer is a
  // component of this object, so while no component anywhere has come or gone it lives and its handle
  // needs no look at its token (a stay hook reads it on every step, and the token sits in memory of its
  // own; the epoch is one number for every object, so the hook does not read its object either). A
  // renderer of another object, or none, is looked at every time (the epoch is then one that never is).
  const engine::SpriteRenderer* seenRenderer = nullptr;
  std::uint64_t seenRendererEpoch = ~std::uint64_t{0};
  const engine::SpriteRenderer* SeeRenderer();  // looks again, and keeps what it found
  [[gnu::noinline]] void KeepName();
  bool Contains(const std::vector<engine::Ref<engine::Collider2D>>& list, const engine::Collider2D& c) const;
  void Decide(engine::Collider2D& other, const engine::SpriteRenderer* theirs, const engine::SpriteRenderer* mine);
  [[gnu::noinline]] void StayLookingUp(engine::Collider2D& other);
  [[gnu::noinline]] void Cover(engine::Collider2D& c);   // appends `c` unless it is one of `children`
  [[gnu::noinline]] void Remove(const engine::Collider2D& c);  // drops `c` from collidedObjects
};
