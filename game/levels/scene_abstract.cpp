#include "game/levels/scene_abstract.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/audio/audio_service.h"
#include "game/shell/game_services.h"
#include "game/shell/input_service.h"
#include "game/shell/service_lookup.h"

void SceneAbstract::InintService() {
  routing.actions = &actions;
  gameServices = Services::LookUpGameServices(GetWorld());
  if (!gameServices) return;
  inputService = gameServices->GetService<Services::InputService>();
  audioService = gameServices->GetService<Services::AudioService>();
  if (animationController) animationController->Initialized([this](SoundGame s) { PlaySound(s); });
}

void SceneAbstract::PlaySound(SoundGame sound) {
  if (audioService) audioService->PlaySoundGame(sound);
}

void SceneAbstract::PauseGame(bool isPause) { StartRoutine(Pausing(isPause)); }

engine::Routine SceneAbstract::Pausing(bool isPause) {
  co_await engine::Seconds(0.7f);
  isPauseGame = isPause;
}

bool SceneAbstract::FrameGuard() const {
  return !isPauseGame && !isWin && GetWorld().GetTime().timeScale != 0;
}

void SceneAbstract::Action(float distance, std::optional<std::uint32_t> mask) {
  routing.Action(GetWorld(), distance, mask);
}

void SceneAbstract::Action2(float distance, std::optional<std::uint32_t> mask) {
  routing.Action2(GetWorld(), distance, mask);
}

void SceneAbstract::ShowWin() { engine::Log::Info("level won"); }

void SceneAbstract::Reflect(engine::TypeBuilder<SceneAbstract>& t) {
  t.Field("actions", &SceneAbstract::actions)
      .Field("layerMask", &SceneAbstract::layerMask)
      .Field("animationController", &SceneAbstract::animationController);
}
