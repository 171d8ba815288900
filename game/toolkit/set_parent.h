// Moves the object between three fixed parents: a holder while held, a target after a release over the
// container, a start parent after a release elsewhere.
#pragma once

#include "engine/anim/particles.h"
#include "engine/core/component.h"
#include "engine/physics/collider.h"
#include "game/toolkit/i_action.h"

class SetParent : public engine::Component, public IAction {
 public:
  PUTAWAY_IACTION_FLAG
  engine::Ref<engine::SceneObject> parentTemp;
  engine::Ref<engine::SceneObject> parentTarget;
  engine::Ref<engine::SceneObject> parentStart;
  engine::Ref<engine::Collider2D> parent;
  engine::Ref<engine::ParticleSystem> effectCorrect;
  bool isArrived = false;

  void Initialize(engine::SceneObject* temp, engine::SceneObject* target, engine::SceneObject* start,
                  engine::Collider2D* container) {
    parentTemp = temp;
    parentTarget = target;
    parentStart = start;
    parent = container;
  }
  void Down() override;
  void Drag() override {}
  void Up() override;

  void OnOverlapBegin(engine::Collider2D& other) override {
    if (parent == &other) isArrived = true;
  }
  void OnOverlapEnd(engine::Collider2D& other) override {
    if (parent == &other) isArrived = false;
  }

  static void Reflect(engine::TypeBuilder<SetParent>& t);
};
