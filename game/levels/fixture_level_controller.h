// The controller of the fixture level (scene "99"): the smallest level the frame runs end to end, and
// the one a level author copies. Two objects go into one container; an object that arrives can no
// longer be dragged; the level is won when the container holds both. It routes the pointer with
// Action(0) and the level's layer mask.
#pragma once

#include "engine/scene/type_registry.h"
#include "game/levels/scene_abstract.h"
#include "game/toolkit/group_object.h"

class FixtureLevelController : public SceneAbstract {
 public:
  GroupObject groupObject1;

  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override;
  void CheckWin() override;

  static void Reflect(engine::TypeBuilder<FixtureLevelController>& t);
};
