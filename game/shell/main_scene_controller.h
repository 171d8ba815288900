// The main menu: starts the music from its beginning and the bottom banner, leads to the level select
// through the play button, asks for an interstitial when the player comes back to the menu, and keeps
// the idle rule (idle_ads.h). Esc on the menu ends the game.
#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/input/back_key.h"
#include "engine/scene/type_registry.h"
#include "game/shell/loading.h"

namespace Services {
class GameServices;
class InputService;
class AudioService;
class AdsService;
class PlayerService;
}  // namespace Services

class MainSceneController : public engine::Component {
 public:
  engine::Ref<Loading> loading;
  Services::InputService* inputService = nullptr;
  Services::GameServices* gameServices = nullptr;
  Services::AudioService* audioService = nullptr;
  Services::AdsService* adsService = nullptr;
  Services::PlayerService* playerService = nullptr;
  float countTimeADS = 0;
  bool isAds = false;

  void PlayGame();
  void CheckAds(bool isAds);

  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override;
  void OnDestroy() override;

  static void Reflect(engine::TypeBuilder<MainSceneController>& t);

 private:
  engine::BackKey::HandlerId backHandler = 0;
};
