/*
 * Runs one container group: pointer routing moves the objects, and a change in the group's child
 * count leads to the win check. The group needs its ReOrganize from OnCreate before OnUpdate uses
 * it.
 */
#include "game/levels/fixture_level_controller.h"

#include <memory>

#include "game/hud/game_view.h"

void FixtureLevelController::OnCreate() {
  InintService();
  groupObject1.GetReOrganize(std::make_shared<ReOrganize>());
  groupObject1.GetReOrganize()->Initialize(groupObject1.objects, groupObject1.parent.Get(), true);
}

void FixtureLevelController::OnStart() {
  engine::Ref<FixtureLevelController> self(this);
  SoundHandler handler = [self](SoundGame sound) {
    if (self) self->PlaySound(sound);
  };
  groupObject1.SetOnPlaySound(handler);
  for (auto& a : actions)
    if (a) a->OnPlaySound(handler);
}

void FixtureLevelController::OnUpdate() {
  // A guarded frame skips both the routing and the win check.
  if (IsFrameGuarded()) return;
  Action(0, layerMask);
  // Completion is tested only on a change, not each frame.
  if (groupObject1.OnChangeValueNumberChild()) {
    groupObject1.GetReOrganize()->DisableMoving(false);
    CheckWin();
  }
}

void FixtureLevelController::CheckWin() {
  if (!groupObject1.CheckComplete()) return;
  // The win is recorded even when the level has no HUD.
  isWin = true;
  if (view) view->ShowWin();
}

void FixtureLevelController::Reflect(engine::TypeBuilder<FixtureLevelController>& t) {
  t.Inherit<SceneAbstract>().Field("groupObject1", &FixtureLevelController::groupObject1);
}

PUTAWAY_REGISTER_COMPONENT(FixtureLevelController)
