// Takes the object out of its container when it is picked up and, on release, puts it into the
// container it touches (the primary one, or one of a family of same-named secondary containers, sliding
// it to the middle and turning it upright), or back into the neutral holder. Touching is decided only
// by the physics overlap reports.
#pragma once

#include <string>

#include "engine/anim/particles.h"
#include "engine/core/component.h"
#include "engine/physics/collider.h"
#include "engine/render/sprite_renderer.h"
#include "game/toolkit/i_action.h"

class SetChildPositonInParent : public engine::Component, public IAction {
 public:
  engine::Ref<engine::Collider2D> parent;
  engine::Ref<engine::Collider2D> parent2;
  bool isSetOrderByFollowPostionY = false;
  bool isAlwayOnInsideParent = false;
  engine::Ref<engine::SceneObject> tfObject;
  bool isCheckSetParent = false;
  bool isMovingToMiddleParentCurrent = false;
  bool isOnlyAcceptParentOneChild = false;
  bool isAllwayBeChildOfParent = false;
  engine::Ref<engine::ParticleSystem> effect;
  engine::Ref<engine::SpriteRenderer> renderer;
  engine::Ref<engine::Collider2D> parent2Temp;
  std::string nameParent2;
  PUTAWAY_IACTION_FLAG
  bool isArrived = false;
  bool isArrived2 = false;

  void Down() override;
  void Drag() override {}
  void Up() override;
  void MovingToMiddleParentCurrent();
  void Rotating(float start, float target, float time);

  void OnCreate() override;
  void OnUpdate() override;
  void OnOverlapBegin(engine::Collider2D& other) override { OnOverlapStay(other); }
  void OnOverlapStay(engine::Collider2D& other) override;
  void OnOverlapEnd(engine::Collider2D& other) override;

  static void Reflect(engine::TypeBuilder<SetChildPositonInParent>& t);

 private:
  [[gnu::noinline]] void StayWithParent2Set(engine::Collider2D& other);
};
