// The dish rack (level 4): the first group is an ordered stack (plates named 6 down to 1, largest
// first; only the top of the stack can be taken), the second an optional side task that never counts.
// The level is won when the stack is full and its numbers never increase from the first child to the
// last. The stack is re-layered before the frame guard, so also while paused or won, but only while
// time runs at its normal rate.
#pragma once

#include <vector>

#include "game/levels/scene_abstract.h"
#include "game/toolkit/group_object.h"

class Scene4Controller : public SceneAbstract {
 public:
  GroupObject groupObject1, groupObject2;
  std::vector<GroupObject*> groupObjects;
  SoundHandler soundGame;  // where the level's sounds go: the audio service, through PlaySound

  void OnCreate() override;
  void OnUpdate() override;
  void CheckWin() override;

  static void Reflect(engine::TypeBuilder<Scene4Controller>& t);
};
