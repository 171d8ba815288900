// The service wiring every level controller does at its creation: the registry look-up (which sends the
// player to the boot scene when the registry is missing), the services fetched in their fixed order,
// and the HUD wired to them and to the level's pause. SceneAbstract and the bookshelf level, which
// keeps the same fields without deriving from it, both use it.
#pragma once

#include <string>

#include "engine/core/handle.h"
#include "engine/core/log.h"
#include "game/ads/ads_service.h"
#include "game/audio/audio_service.h"
#include "game/hud/game_view.h"
#include "game/player/game_service.h"
#include "game/player/player_service.h"
#include "game/shell/game_services.h"
#include "game/shell/input_service.h"
#include "game/shell/service_lookup.h"
#include "game/telemetry/telemetry_service.h"

// Returns false when there is no finished registry (the boot scene has been asked for; nothing else is
// wired). `Level` has the fields gameServices, inputService, audioService, adsService, playerService,
// gameService, telemetryService and view, and a PauseGame(bool).
template <class Level>
bool WireLevelServices(Level& level) {
  level.gameServices = Services::LookUpGameServices(level.GetWorld());
  if (!level.gameServices) return false;
  level.inputService = level.gameServices->template GetService<Services::InputService>();
  level.audioService = level.gameServices->template GetService<Services::AudioService>();
  level.adsService = level.gameServices->template GetService<Services::AdsService>();
  level.playerService = level.gameServices->template GetService<Services::PlayerService>();
  level.gameService = level.gameServices->template GetService<Services::GameService>();
  level.telemetryService = level.gameServices->template GetService<TelemetryService>();

  // The HUD's pause requests outlive no level: the callback checks that the controller still exists.
  engine::Ref<Level> self(&level);
  engine::Callback<bool> pause = [self](bool isPause) {
    if (self) self->PauseGame(isPause);
  };
  if (level.view)
    level.view->Initialize(level.playerService, level.audioService, level.adsService, pause, level.gameService,
                           level.telemetryService);
  else
    engine::Log::Warning("level '" + level.Object().Path() + "': no HUD ('view') is set; the level runs without one");
  return true;
}
