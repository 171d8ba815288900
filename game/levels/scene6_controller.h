// The wardrobe (level 6): every garment is a child of its own hook on a rail and slides along the rail
// only. A garment within 0.1 of its hook's origin is placed: it is locked there and says `correct`,
// once. The level is won in the frame in which every garment is placed. Garments are clamped to 3 units
// either side of their hook in every guarded frame, after the routing has moved them.
//
// A garment must carry a MoveGameobject (being placed is what locks it): a groupObject1 that lists an
// object without one is refused when the scene loads.
#pragma once

#include <vector>

#include "game/levels/scene_abstract.h"
#include "game/toolkit/group_object.h"

class Scene6Controller : public SceneAbstract {
 public:
  GroupObject groupObject1;
  std::vector<GroupObject*> groupObjects;
  SoundHandler soundGame;  // where the level's sounds go: the audio service, through PlaySound

  static constexpr float kRailReach = 3;      // how far a garment may slide from its hook
  static constexpr float kPlacedWithin = 0.1f;

  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override;
  void CheckWin() override;

  static void Reflect(engine::TypeBuilder<Scene6Controller>& t);

 private:
  engine::Routine PlayClothEffect();
};
