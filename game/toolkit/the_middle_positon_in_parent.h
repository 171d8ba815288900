// On a release over its container, slides the object to the container's pivot over 0.2 s, optionally
// drawing it by height during the slide.
#pragma once

#include "engine/core/component.h"
#include "engine/physics/collider.h"
#include "engine/render/sprite_renderer.h"
#include "game/toolkit/i_action.h"

class TheMiddlePositonInParent : public engine::Component, public IAction {
 public:
  PUTAWAY_IACTION_FLAG
  engine::Ref<engine::Collider2D> parent;
  bool isArrived = false;
  engine::Ref<engine::SpriteRenderer> renderer;
  bool isResetOrderByFllowYWhenMoveMidle = false;

  void Down() override {}
  void Drag() override {}
  void Up() override;
  void ResetOderByFollowY(bool direction);

  void OnOverlapBegin(engine::Collider2D& other) override {
    if (parent == &other) isArrived = true;
  }
  void OnOverlapEnd(engine::Collider2D& other) override {
    if (parent == &other) isArrived = false;
  }

  static void Reflect(engine::TypeBuilder<TheMiddlePositonInParent>& t);
};
