/*
 * Carries the panel's toggles into the player's stored settings and its buttons into scene
 * changes. Initialize hands over the services and callbacks the handlers rely on; a handler skips
 * the steps whose service or callback is not set. The one sound toggle writes both the sound and
 * the music volume.
 */
#include "game/hud/setting.h"

#include "engine/core/world.h"
#include "game/audio/audio_service.h"
#include "game/hud/hud_support.h"
#include "game/player/player_service.h"
#include "game/shell/constanst.h"

void Setting::Initialize(Services::PlayerService* playerService_, Services::AudioService* audioService_,
                         engine::Ref<Loading> loading_, engine::Callback<> OnShowADS_,
                         engine::Callback<int> OnTelemetryEndLevel_) {
  playerService = playerService_;
  audioService = audioService_;
  loading = std::move(loading_);
  if (playerService) {
    if (vib) vib->SetIsOnWithoutNotify(playerService->GetVibrate());
    // On means muted, so the volume is inverted: 1 shows the toggle off, while 0 or a partial 0.5
    // shows it on.
    if (sound) sound->SetIsOnWithoutNotify(playerService->GetSoundVolume() < 1.0f);
  }
  OnShowADS = std::move(OnShowADS_);
  OnTelemetryEndLevel = std::move(OnTelemetryEndLevel_);
}

void Setting::PlayButton() {
  if (audioService) audioService->PlaySoundGame(SoundGame::button);
}

void Setting::ResetLevel() {
  PlayButton();
  // Restarting is a change to the scene that is already active.
  hud::ChangeScene(GetWorld(), loading, GetWorld().ActiveSceneName());
  if (OnShowADS) OnShowADS();
}

void Setting::Back() {
  // Only leaving reports an end of level, with the value 0; ResetLevel sends none.
  if (OnTelemetryEndLevel) OnTelemetryEndLevel(0);
  PlayButton();
  hud::ChangeScene(GetWorld(), loading, Constanst::SelectLevel);
  if (OnShowADS) OnShowADS();
}

void Setting::SaveVibration() {
  PlayButton();
  const bool on = vib && vib->IsOn();
  if (playerService) playerService->SetVibrate(on);
  if (on && audioService) audioService->Vibrate();
}

void Setting::SaveSoundVolume() {
  PlayButton();
  // A missing toggle counts as off, which gives full volume.
  const float v = sound && sound->IsOn() ? 0.0f : 1.0f;
  if (playerService) {
    playerService->SetSoundVolume(v);
    playerService->SetMusicVolume(v);
  }
}

void Setting::Reflect(engine::TypeBuilder<Setting>& t) {
  t.Field("sound", &Setting::sound)
      .Field("vib", &Setting::vib)
      .Method("ResetLevel", &Setting::ResetLevel)
      .Method("Back", &Setting::Back)
      .Method("SaveSoundVolume", &Setting::SaveSoundVolume)
      .Method("SaveVibration", &Setting::SaveVibration);
}

PUTAWAY_REGISTER_COMPONENT(Setting)
