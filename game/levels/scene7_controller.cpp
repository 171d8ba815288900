/*
 * Layers and polls a list of places, treating them by their position in that list. groupObject1
 * stays outside the list: it has the sound handler and its own layering, and it plays no part in
 * the win. Arrivals are locked according to position, and each one triggers a check of the counted
 * places.
 */
#include "game/levels/scene7_controller.h"

#include "game/hud/game_view.h"
#include "game/levels/group_set_up.h"

void Scene7Controller::OnCreate() {
  InintService();
  soundGame = [this](SoundGame s) { PlaySound(s); };
  SoundHandler sound = [this](SoundGame s) { soundGame(s); };
  SetUpGroup(groupObject1, &sound);
  // The order is part of the rules, because kFirstCounted is an index: groupObject5_1 at position
  // 3 is the first place that counts. Inserting an entry before it would shift which places are
  // needed for the win.
  groupObjects = {&groupObject2,    &groupObject3,    &groupObject4,    &groupObject5_1, &groupObject5_2,
                  &groupObject6_1,  &groupObject6_2,  &groupObject7,    &groupObject8_1, &groupObject8_2,
                  &groupObject8_3,  &groupObject9,    &groupObject10_1, &groupObject10_2};
  for (GroupObject* g : groupObjects) SetUpGroup(*g, nullptr);
}

void Scene7Controller::OnUpdate() {
  if (IsFrameGuarded()) return;
  groupObject1.GetReOrganize()->ResetOderBy();
  Action2(0, layerMask);
  for (std::size_t p = 0; p < groupObjects.size(); ++p) {
    GroupObject& g = *groupObjects[p];
    ReOrganize& r = *g.GetReOrganize();
    // Runs every frame, ahead of the change test, so placed objects keep following their parent's
    // draw order after arrival.
    r.ObjectChildFollowOrderByOfObjectParent();
    if (!g.OnChangeValueNumberChild()) continue;
    r.DisableMoving(false);
    r.DisableLimitPositon();
    // Positions 0 to 2 skip this step, so objects there keep their colliders.
    if (p >= kFirstCounted) r.DisableConllide();
    CheckWin();
  }
}

void Scene7Controller::CheckWin() {
  // The first counted place without an object ends the check; extra objects in one place do not
  // make up for an empty one.
  for (std::size_t p = kFirstCounted; p < groupObjects.size(); ++p)
    if (groupObjects[p]->GetNumberChild() < 1) return;
  isWin = true;
  if (view) view->ShowWin();
}

void Scene7Controller::Reflect(engine::TypeBuilder<Scene7Controller>& t) {
  using C = Scene7Controller;
  t.Inherit<SceneAbstract>()
      .Required("groupObject1", &C::groupObject1)
      .Required("groupObject2", &C::groupObject2)
      .Required("groupObject3", &C::groupObject3)
      .Required("groupObject4", &C::groupObject4)
      .Required("groupObject5_1", &C::groupObject5_1)
      .Required("groupObject5_2", &C::groupObject5_2)
      .Required("groupObject6_1", &C::groupObject6_1)
      .Required("groupObject6_2", &C::groupObject6_2)
      .Required("groupObject7", &C::groupObject7)
      .Required("groupObject8_1", &C::groupObject8_1)
      .Required("groupObject8_2", &C::groupObject8_2)
      .Required("groupObject8_3", &C::groupObject8_3)
      .Required("groupObject9", &C::groupObject9)
      .Required("groupObject10_1", &C::groupObject10_1)
      .Required("groupObject10_2", &C::groupObject10_2);
}

PUTAWAY_REGISTER_COMPONENT(Scene7Controller)
