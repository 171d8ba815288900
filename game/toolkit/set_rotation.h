// Tilts the object while it is held, the more the further it is from the centre of the view (15 degrees
// at the edge), and straightens it after the release.
#pragma once

#include "engine/core/component.h"
#include "game/toolkit/i_action.h"

class SetRotation : public engine::Component, public IAction {
 public:
  float time = 0.2f;
  PUTAWAY_IACTION_FLAG
  float wdiv2 = 0;

  void Initialize(float duration) { time = duration; }
  void Down() override;
  void Drag() override;
  void Up() override;
  void Rotating(float start, float target, float duration);

  void OnCreate() override;

  static void Reflect(engine::TypeBuilder<SetRotation>& t);
};
