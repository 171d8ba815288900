// Makes a pressed object follow the pointer with the offset it had at the press, optionally on one
// axis and lifted to draw order 10000 while held. With the movement lock on, the object freezes on
// both axes where its overlap with `parentLockMoving` ended (the lock is read when the object is created:
// without it the object hears no overlap reports).
#pragma once

#include "engine/core/component.h"
#include "engine/physics/collider.h"
#include "engine/render/sprite_renderer.h"
#include "game/toolkit/i_action.h"

class MoveGameobject : public engine::Component, public IAction {
 public:
  bool isDragging = false;
  engine::Vec3 offset;
  engine::Ref<engine::SpriteRenderer> renderer;
  int orderPlayerStart = 0;
  PUTAWAY_IACTION_FLAG
  bool isShowsUpOnTopWhenMoving = false;
  bool moveHorizontally = true;
  bool moveVertically = true;
  bool isClockMovingWhenInParent = false;
  engine::Ref<engine::Collider2D> parentLockMoving;
  engine::Ref<engine::SceneObject> effect;

  void Down() override;
  void Drag() override;
  void Up() override;
  void MoveLock(bool horizontally, bool vertically) {
    moveHorizontally = horizontally;
    moveVertically = vertically;
  }

  void OnCreate() override;
  void OnOverlapBegin(engine::Collider2D& other) override { OnOverlapStay(other); }
  void OnOverlapStay(engine::Collider2D& other) override;
  void OnOverlapEnd(engine::Collider2D& other) override;

  static void Reflect(engine::TypeBuilder<MoveGameobject>& t);
};
