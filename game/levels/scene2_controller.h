// The desk (level 2): five single-object groups and the loose clutter of groupObject0. A drop into a
// group's container locks the object and switches the whole group off; the level is won when every
// listed group is complete. The groups are set up in the opening step, before the first frame.
#pragma once

#include <vector>

#include "game/levels/scene_abstract.h"
#include "game/toolkit/group_object.h"

class Scene2Controller : public SceneAbstract {
 public:
  GroupObject groupObject0, groupObject1, groupObject2, groupObject3, groupObject4, groupObject5;
  std::vector<GroupObject*> groupObjects;
  // Where the level's sounds go: the audio service, through the level's PlaySound.
  SoundHandler soundGame;

  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override;
  void CheckWin() override;

  static void Reflect(engine::TypeBuilder<Scene2Controller>& t);
};
