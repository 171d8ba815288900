// Grows the object while it is held and shrinks it back after the release.
#pragma once

#include "engine/core/component.h"
#include "game/toolkit/i_action.h"

class ResizeOnTheMove : public engine::Component, public IAction {
 public:
  float normalSize = 1;
  float dragSize = 1.2f;
  float time = 0.2f;
  PUTAWAY_IACTION_FLAG

  void Down() override { ReSizing(normalSize, dragSize, time); }
  void Drag() override { GetTransform().SetLocalScale({dragSize, dragSize, dragSize}); }
  void Up() override { ReSizing(dragSize, normalSize, time); }
  void ReSizing(float start, float target, float duration);

  static void Reflect(engine::TypeBuilder<ResizeOnTheMove>& t);
};
