// The living room (level 7): fourteen listed places and the toy box of groupObject1. Places at list
// positions 3 to 13 count: the level is won when each holds at least one object, and an object that
// arrives there can no longer be touched. Positions 0 to 2 accept objects without counting; an object
// there keeps its collider but no longer moves. The listed groups are silent; the toys sound.
#pragma once

#include <vector>

#include "game/levels/scene_abstract.h"
#include "game/toolkit/group_object.h"

class Scene7Controller : public SceneAbstract {
 public:
  GroupObject groupObject1, groupObject2, groupObject3, groupObject4, groupObject5_1, groupObject5_2,
      groupObject6_1, groupObject6_2, groupObject7, groupObject8_1, groupObject8_2, groupObject8_3, groupObject9,
      groupObject10_1, groupObject10_2;
  std::vector<GroupObject*> groupObjects;
  SoundHandler soundGame;  // where the level's sounds go: the audio service, through PlaySound

  static constexpr std::size_t kFirstCounted = 3;

  void OnCreate() override;
  void OnUpdate() override;
  void CheckWin() override;

  static void Reflect(engine::TypeBuilder<Scene7Controller>& t);
};
