#include "game/levels/scene_abstract.h"

#include "engine/core/world.h"
#include "game/ads/ads_service.h"
#include "game/audio/audio_service.h"
#include "game/hud/game_view.h"
#include "game/player/game_service.h"
#include "game/player/player_service.h"
#include "game/shell/game_services.h"
#include "game/shell/input_service.h"
#include "game/shell/service_lookup.h"
#include "game/telemetry/telemetry_service.h"

void SceneAbstract::InintService() {
  routing.Bind(*this, actions);
  gameServices = Services::LookUpGameServices(GetWorld());
  if (!gameServices) return;
  inputService = gameServices->GetService<Services::InputService>();
  audioService = gameServices->GetService<Services::AudioService>();
  adsService = gameServices->GetService<Services::AdsService>();
  playerService = gameServices->GetService<Services::PlayerService>();
  gameService = gameServices->GetService<Services::GameService>();
  telemetryService = gameServices->GetService<TelemetryService>();

  // The HUD's pause requests outlive no level: the callback checks that this controller still exists.
  engine::Ref<SceneAbstract> self(this);
  engine::Callback<bool> pause = [self](bool isPause) {
    if (self) self->PauseGame(isPause);
  };
  if (view) view->Initialize(playerService, audioService, adsService, pause, gameService, telemetryService);
  else engine::Log::Warning("level '" + Object().Path() + "': no HUD ('view') is set; the level runs without one");

  if (animationController) animationController->Initialized([self](SoundGame sound) {
    if (self) self->PlaySound(sound);
  });
}

void SceneAbstract::PlaySound(SoundGame sound) {
  if (audioService) audioService->PlaySoundGame(sound);
}

void SceneAbstract::PauseGame(bool isPause) { StartRoutine(Pausing(isPause)); }

engine::Routine SceneAbstract::Pausing(bool isPause) {
  co_await engine::Seconds(PauseDelaySeconds);
  isPauseGame = isPause;
}

bool SceneAbstract::IsFrameGuarded() const {
  return isPauseGame || isWin || GetWorld().GetTime().timeScale == 0;
}

void SceneAbstract::Action(float distance, std::optional<std::uint32_t> mask) {
  routing.Action(GetWorld(), distance, mask);
}

void SceneAbstract::Action2(float distance, std::optional<std::uint32_t> mask) {
  routing.Action2(GetWorld(), distance, mask);
}

void SceneAbstract::Reflect(engine::TypeBuilder<SceneAbstract>& t) {
  t.Field("view", &SceneAbstract::view)
      .Field("actions", &SceneAbstract::actions)
      .Field("layerMask", &SceneAbstract::layerMask)
      .Field("animationController", &SceneAbstract::animationController);
}
