/*
 * Sets up five counted groups and one silent one, then watches the counted ones for arrivals.
 * OnCreate fills the sound handler and the group list that OnStart walks, so it has to run first.
 * A frame in which no listed group changes does no win check.
 */
#include "game/levels/scene2_controller.h"

#include "game/hud/game_view.h"
#include "game/levels/group_set_up.h"

void Scene2Controller::OnCreate() {
  InintService();
  soundGame = [this](SoundGame s) { PlaySound(s); };
  // The list points at this controller's own members, so it is valid just as long as the
  // controller stays in place.
  groupObjects = {&groupObject1, &groupObject2, &groupObject3, &groupObject4, &groupObject5};
}

void Scene2Controller::OnStart() {
  // This calls the soundGame member when a sound is due, so a later change to soundGame reaches
  // groups already set up.
  SoundHandler sound = [this](SoundGame s) { soundGame(s); };
  for (GroupObject* g : groupObjects) SetUpGroup(*g, &sound);
  SetUpGroup(groupObject0, nullptr);
}

void Scene2Controller::OnUpdate() {
  if (IsFrameGuarded()) return;
  groupObject0.GetReOrganize()->ResetOderBy();
  Action(0, layerMask);
  for (GroupObject* g : groupObjects) {
    if (!g->OnChangeValueNumberChild()) continue;
    g->GetReOrganize()->DisableMoving(false);
    g->GetReOrganize()->PauseGame(true);
    CheckWin();
  }
}

void Scene2Controller::CheckWin() {
  // One incomplete group ends the check, so isWin stays untouched until the last one fills.
  for (GroupObject* g : groupObjects)
    if (!g->CheckComplete()) return;
  isWin = true;
  if (view) view->ShowWin();
}

void Scene2Controller::Reflect(engine::TypeBuilder<Scene2Controller>& t) {
  t.Inherit<SceneAbstract>()
      .Required("groupObject0", &Scene2Controller::groupObject0)
      .Required("groupObject1", &Scene2Controller::groupObject1)
      .Required("groupObject2", &Scene2Controller::groupObject2)
      .Required("groupObject3", &Scene2Controller::groupObject3)
      .Required("groupObject4", &Scene2Controller::groupObject4)
      .Required("groupObject5", &Scene2Controller::groupObject5);
}

PUTAWAY_REGISTER_COMPONENT(Scene2Controller)
