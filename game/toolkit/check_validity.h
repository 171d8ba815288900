// For a container filled in a fixed order (descending numbers, starting with 6): puts a drop that breaks
// the order back where the object was when it was pressed: its pose and its parent. The parent matters
// because a placement behaviour earlier in the dispatch order has already moved the object into the
// container in the same release; left there, the container would count an object the player sees
// outside it. For the same reason the slides and turns that the placement behaviours started in this
// release are stopped. Put this behaviour after the placement behaviours in the dispatch order, so that
// their Down has taken the object out of the container before this one notes its last child.
#pragma once

#include "engine/core/component.h"
#include "engine/physics/collider.h"
#include "game/toolkit/i_action.h"

class CheckValidity : public engine::Component, public IAction {
 public:
  engine::Ref<engine::SceneObject> parent;
  PUTAWAY_IACTION_FLAG
  engine::Ref<engine::SceneObject> objLast;
  bool isArrived = false;
  engine::Ref<engine::Collider2D> collider2D;
  struct Pose {
    engine::Vec3 position;
    float rotation = 0;
    engine::Vec3 localScale{1, 1, 1};
    engine::Ref<engine::SceneObject> parent;  // none: the top level of the scene
  } transformTemp;

  static constexpr int kFirstNumber = 6;

  void Initialize(engine::SceneObject* container);
  void Down() override;
  void Drag() override {}
  void Up() override;
  // Whether dropping this object onto the container now keeps the order (exposed for tests and levels).
  bool IsInOrder() const;

  void OnOverlapBegin(engine::Collider2D& other) override {
    if (collider2D == &other) isArrived = true;
  }
  void OnOverlapEnd(engine::Collider2D& other) override {
    if (collider2D == &other) isArrived = false;
  }

  static void Reflect(engine::TypeBuilder<CheckValidity>& t);
};
