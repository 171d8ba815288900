// Keeps an object's pivot inside the view less a margin on each side, or inside a box collider, while
// it is dragged and on every frame. The margins are named after the edge they are read for in the
// level scenes: paddingRight is kept from the left edge, paddingLeft from the right, paddingTop from
// the bottom and paddingBottom from the top.
#pragma once

#include "engine/core/component.h"
#include "engine/core/transform_chain.h"
#include "engine/physics/collider.h"
#include "game/toolkit/i_action.h"

class LimitedRangeOfMovement : public engine::Component, public IAction {
 public:
  float wdiv2 = 0;
  float hdiv2 = 0;
  PUTAWAY_IACTION_FLAG
  engine::Ref<engine::Collider2D> myCollider;
  engine::Ref<engine::BoxCollider2D> boxParent;
  float paddingLeft = 2;
  float paddingRight = 2;
  float paddingTop = 2;
  float paddingBottom = 2;

  void Down() override {}
  void Up() override {}
  void Drag() override {
    if (isActive) ApplyLimit();
  }
  void ApplyLimit();

  void OnCreate() override;
  void OnUpdate() override;

  static void Reflect(engine::TypeBuilder<LimitedRangeOfMovement>& t);

 private:
  // The limits and the transform chain (this object up to the top) of the last clamp in OnUpdate: while
  // both are as they were, the object is still inside.
  struct Limits {
    float wdiv2 = 0, hdiv2 = 0, left = 0, right = 0, top = 0, bottom = 0;
  };
  Limits clampedLimits;
  engine::TransformChain clampedChain;
};
