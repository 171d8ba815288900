/*
 * Routes the pointer over stacked objects and closes each listed group as its object arrives. The
 * work runs in a fixed order each frame: clutter is layered, the pointer is routed, then the child
 * counts are polled, so a drop is handled in the frame that routed it.
 */
#include "game/levels/scene3_controller.h"

#include "game/hud/game_view.h"
#include "game/levels/group_set_up.h"

void Scene3Controller::OnCreate() {
  InintService();
  soundGame = [this](SoundGame s) { PlaySound(s); };
  groupObjects = {&groupObject1, &groupObject2, &groupObject3, &groupObject4, &groupObject5};
  SoundHandler sound = [this](SoundGame s) { soundGame(s); };
  for (GroupObject* g : groupObjects) SetUpGroup(*g, &sound);
  SetUpGroup(groupObject0, nullptr);
}

void Scene3Controller::OnUpdate() {
  if (IsFrameGuarded()) return;
  // Layering comes before Action2 because the routing picks by draw order and should see this
  // frame's layers.
  groupObject0.GetReOrganize()->ResetOderBy();
  Action2(0, layerMask);
  for (GroupObject* g : groupObjects) {
    // The steps below run just when the child count has changed, so a settled group is not locked
    // or re-layered again every frame.
    if (!g->OnChangeValueNumberChild()) continue;
    ReOrganize& r = *g->GetReOrganize();
    r.ObjectChildFollowOrderByOfObjectParent();
    r.DisableMoving(false);
    r.PauseGame(true);
    CheckWin();
  }
}

void Scene3Controller::CheckWin() {
  for (GroupObject* g : groupObjects)
    if (!g->CheckComplete()) return;
  isWin = true;
  if (view) view->ShowWin();
}

void Scene3Controller::Reflect(engine::TypeBuilder<Scene3Controller>& t) {
  t.Inherit<SceneAbstract>()
      .Required("groupObject0", &Scene3Controller::groupObject0)
      .Required("groupObject1", &Scene3Controller::groupObject1)
      .Required("groupObject2", &Scene3Controller::groupObject2)
      .Required("groupObject3", &Scene3Controller::groupObject3)
      .Required("groupObject4", &Scene3Controller::groupObject4)
      .Required("groupObject5", &Scene3Controller::groupObject5);
}

PUTAWAY_REGISTER_COMPONENT(Scene3Controller)
