// Lets the object pass through solid objects while it is held, by making its collider a trigger.
#pragma once

#include "engine/core/component.h"
#include "engine/physics/collider.h"
#include "game/toolkit/i_action.h"

class SetTrigger : public engine::Component, public IAction {
 public:
  engine::Ref<engine::Collider2D> Collider;
  PUTAWAY_IACTION_FLAG

  void Down() override {
    if (Collider) Collider->SetIsTrigger(true);
  }
  void Drag() override {}
  void Up() override {
    if (Collider) Collider->SetIsTrigger(false);
  }

  static void Reflect(engine::TypeBuilder<SetTrigger>& t);
};
