/*
 * Keeps two groups layered and decides the win from the number names of the first group's
 * children. The order of groupObjects matters: its front entry is the stack, and it alone is
 * polled and checked. An arrival in the second group therefore never leads to CheckWin.
 */
#include "game/levels/scene4_controller.h"

#include <optional>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/hud/game_view.h"
#include "game/levels/group_set_up.h"
#include "game/toolkit/integer_name.h"

void Scene4Controller::OnCreate() {
  InintService();
  soundGame = [this](SoundGame s) { PlaySound(s); };
  groupObjects = {&groupObject1, &groupObject2};
  SoundHandler sound = [this](SoundGame s) { soundGame(s); };
  for (GroupObject* g : groupObjects) SetUpGroup(*g, &sound);
}

void Scene4Controller::OnUpdate() {
  if (GetWorld().GetTime().timeScale == 1) {
    groupObject1.GetReOrganize()->ResetOderBy2();
    groupObject2.GetReOrganize()->ResetOderBy();
  }
  if (IsFrameGuarded()) return;
  Action2(0, layerMask);
  if (groupObjects.front()->OnChangeValueNumberChild()) CheckWin();
}

void Scene4Controller::CheckWin() {
  GroupObject& stack = *groupObjects.front();
  // The count must match exactly; a partly filled stack leaves before its names are read.
  if (!stack.parent || stack.GetNumberChild() != static_cast<int>(stack.objects.size())) return;
  std::optional<int> previous;
  for (engine::Transform* child : stack.parent->transform.Children()) {
    // A child whose name is not an integer stops the check with a warning, since its place in the
    // order is unknown.
    std::optional<int> number = ParseIntegerName(child->Object().Name());
    if (!number) {
      engine::Log::Warning("level 4: '" + child->Object().Path() +
                           "' in the stack has no number for a name; the stack's order cannot be checked");
      return;
    }
    // Children 6, 5, 4 pass, while 6, 4, 5 stops at 5 because 4 < 5; equal neighbours pass.
    if (previous && *previous < *number) return;
    previous = number;
  }
  isWin = true;
  if (view) view->ShowWin();
}

void Scene4Controller::Reflect(engine::TypeBuilder<Scene4Controller>& t) {
  t.Inherit<SceneAbstract>()
      .Required("groupObject1", &Scene4Controller::groupObject1)
      .Required("groupObject2", &Scene4Controller::groupObject2);
}

PUTAWAY_REGISTER_COMPONENT(Scene4Controller)
