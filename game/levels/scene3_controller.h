// The kitchen shelf (level 3): five single-object groups whose objects lie over one another (the
// routing takes the one drawn on top; covered ones are renamed out of reach), and the loose clutter of
// groupObject0. A placed object is drawn just above its place, locked, and its group switched off; the
// level is won when every listed group is complete.
#pragma once

#include <vector>

#include "game/levels/scene_abstract.h"
#include "game/toolkit/group_object.h"

class Scene3Controller : public SceneAbstract {
 public:
  GroupObject groupObject0, groupObject1, groupObject2, groupObject3, groupObject4, groupObject5;
  std::vector<GroupObject*> groupObjects;
  SoundHandler soundGame;  // where the level's sounds go: the audio service, through PlaySound

  void OnCreate() override;
  void OnUpdate() override;
  void CheckWin() override;

  static void Reflect(engine::TypeBuilder<Scene3Controller>& t);
};
