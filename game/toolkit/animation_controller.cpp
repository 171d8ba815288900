/*
 * Registers the component and exposes three fields and three methods by name; onPlaySound is not
 * among them, so both sound methods stay silent until Initialized supplies a handler.
 */
#include "game/toolkit/animation_controller.h"

#include "engine/scene/type_registry.h"

void AnimationController::Reflect(engine::TypeBuilder<AnimationController>& t) {
  t.Field("animator", &AnimationController::animator)
      .Field("sound", &AnimationController::sound)
      .Field("sound2", &AnimationController::sound2)
      .Method("PlaySoundffect", &AnimationController::PlaySoundffect)
      .Method("PlaySoundffect2", &AnimationController::PlaySoundffect2)
      .Method("DisableAnimator", &AnimationController::DisableAnimator);
}

PUTAWAY_REGISTER_COMPONENT(AnimationController)
