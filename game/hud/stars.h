// The win panel's star group: each star's animation plays at its own random speed (0.5 to 0.7), so
// the stars pop in one after the other rather than in step.
#pragma once

#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/scene/type_registry.h"

class Stars : public engine::Component {
 public:
  static constexpr float MinSpeed = 0.5f;
  static constexpr float MaxSpeed = 0.7f;

  std::vector<engine::Ref<engine::Animator>> animators;

  void OnCreate() override;

  static void Reflect(engine::TypeBuilder<Stars>& t) { t.Field("animators", &Stars::animators); }
};
