/*
 * Turns arrivals in one group into a win while a second group is merely re-layered. OnCreate wires
 * the services first, since both group set-up and the hand check depend on them. Each frame then
 * routes the pointer before polling groupObject1, and a changed child count is what leads to
 * CheckWin.
 */
#include "game/levels/scene1_controller.h"

#include <string>

#include "engine/core/log.h"
#include "game/audio/audio_service.h"
#include "game/hud/game_view.h"
#include "game/levels/group_set_up.h"
#include "game/player/player_service.h"
#include "game/telemetry/telemetry_service.h"

void Scene1Controller::OnCreate() {
  InintService();
  if (!gameServices) return;  // the boot scene has been asked for; this scene is about to go

  Services::AudioService* audio = audioService;
  // The handler copies the service pointer instead of capturing this, so playing a sound never
  // reads the controller.
  const SoundHandler sound = [audio](SoundGame s) {
    if (audio) audio->PlaySoundGame(s);
  };
  SetUpGroup(groupObject1, &sound, false);

  engine::Ref<Scene1Controller> self(this);
  // The callback is handed to another component, so it tests its reference to this controller
  // before calling it.
  if (handToturial) handToturial->OnSetNumberStep([self] {
    if (self) self->SetNumberStep();
  });

  SetUpGroup(groupObject0, nullptr, false);

  if (playerService && hand) {
    // The empty test must come before the index: no data or {0} keeps the hand, {1} hides it.
    std::vector<int> progress = playerService->GetDataLevel();
    if (!progress.empty() && progress[0] > 0) hand->SetActive(false);
  }
}

void Scene1Controller::OnUpdate() {
  if (IsFrameGuarded()) return;
  Action(0.5f);
  groupObject0.GetReOrganize()->ResetOderByFollowY();
  if (groupObject1.OnChangeValueNumberChild()) {
    groupObject1.GetReOrganize()->DisableMoving(false);
    // The routine waits 0.3 seconds, so the win check below runs before the effect starts.
    StartRoutine(ShowEffect());
    CheckWin();
  }
}

engine::Routine Scene1Controller::ShowEffect() {
  co_await engine::Seconds(0.3f);
  if (effect) effect->Play();
}

void Scene1Controller::CheckWin() {
  if (static_cast<int>(groupObject1.objects.size()) != groupObject1.GetNumberChild()) return;
  if (view) view->ShowWin();
  isWin = true;
  if (telemetryService) telemetryService->TutorialStep(numberStep);
}

void Scene1Controller::SetNumberStep() {
  ++numberStep;
  engine::Log::Info(std::to_string(numberStep));
}

void Scene1Controller::Reflect(engine::TypeBuilder<Scene1Controller>& t) {
  t.Inherit<SceneAbstract>()
      .Field("groupObject0", &Scene1Controller::groupObject0)
      .Field("groupObject1", &Scene1Controller::groupObject1)
      .Field("hand", &Scene1Controller::hand)
      .Field("effect", &Scene1Controller::effect)
      .Field("handToturial", &Scene1Controller::handToturial);
}

PUTAWAY_REGISTER_COMPONENT(Scene1Controller)
