// Level 1, the tutorial. Three objects go into the container at the world origin (`groupObject1`),
// while the hand guide shows how; loose clutter (`groupObject0`) only has its draw order kept in step
// with its height on screen. Each arrival locks the object, plays the effect a moment later and checks
// the win; the win reports how many times the hand moved on. The hand is switched off for good once
// level 1 has been won, so a returning player is not guided again.
#pragma once

#include "engine/anim/particles.h"
#include "engine/scene/type_registry.h"
#include "game/levels/hand_toturial.h"
#include "game/levels/scene_abstract.h"
#include "game/toolkit/group_object.h"

class Scene1Controller : public SceneAbstract {
 public:
  GroupObject groupObject0;
  GroupObject groupObject1;
  engine::Ref<engine::SceneObject> hand;
  engine::Ref<engine::ParticleSystem> effect;
  engine::Ref<HandToturial> handToturial;
  int numberStep = 0;

  void OnCreate() override;
  void OnUpdate() override;
  void CheckWin() override;
  void SetNumberStep();

  static void Reflect(engine::TypeBuilder<Scene1Controller>& t);

 private:
  engine::Routine ShowEffect();
};
