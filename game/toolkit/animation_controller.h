// A companion for level animations: events placed on an animation's frames call it to play one of two
// configured sounds through the level's sound handler, or to stop the animation player.
#pragma once

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "game/audio/sound_game.h"

class AnimationController : public engine::Component {
 public:
  engine::Ref<engine::Animator> animator;
  SoundGame sound = SoundGame::button;
  SoundGame sound2 = SoundGame::button;
  SoundHandler onPlaySound;

  void Initialized(SoundHandler handler) { onPlaySound = std::move(handler); }
  void PlaySoundffect() {
    if (onPlaySound) onPlaySound(sound);
  }
  void PlaySoundffect2() {
    if (onPlaySound) onPlaySound(sound2);
  }
  void DisableAnimator() {
    if (animator) animator->SetEnabled(false);
  }

  static void Reflect(engine::TypeBuilder<AnimationController>& t);
};
