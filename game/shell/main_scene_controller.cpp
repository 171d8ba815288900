/*
 * Runs the main menu on the run's services. OnCreate looks them up and takes the back key; OnStart
 * starts the music and the banner and subscribes to rewarded-ad loads. That callback keeps isAds
 * current, and OnUpdate hands the flag to the idle rule every frame. PlayGame creates the play
 * counter and leaves for the level select, through the curtain when there is one.
 */
#include "game/shell/main_scene_controller.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/ads/ads_service.h"
#include "game/audio/audio_service.h"
#include "game/player/player_service.h"
#include "game/shell/back_navigation.h"
#include "game/shell/constanst.h"
#include "game/shell/data.h"
#include "game/shell/game_services.h"
#include "game/shell/idle_ads.h"
#include "game/shell/input_service.h"
#include "game/shell/service_lookup.h"

void MainSceneController::OnCreate() {
  engine::World& world = GetWorld();
  gameServices = Services::LookUpGameServices(world);
  // The boot scene has already been requested here. The service pointers stay null and no back
  // handler is added.
  if (!gameServices) return;
  inputService = gameServices->GetService<Services::InputService>();
  audioService = gameServices->GetService<Services::AudioService>();
  adsService = gameServices->GetService<Services::AdsService>();
  playerService = gameServices->GetService<Services::PlayerService>();
  // The play counter exists once the player has pressed play: this is a return to the menu.
  if (world.FindWithTag(Constanst::Data) && adsService) adsService->ShowLimitInterstitialAd();
  backHandler = world.GetSystem<engine::BackKey>().AddHandler([this] {
    // While the scene is already leaving, the key does nothing, so quitting cannot cut into a
    // scene change.
    if (!Shell::IsLeaving(loading.Get())) GetWorld().RequestQuit();
    return true;
  });
}

void MainSceneController::OnStart() {
  if (adsService) {
    isAds = adsService->IsRewardedReady();
    // The slot outlives the scene: the callback checks that the menu is still there.
    engine::Ref<MainSceneController> self(this);
    adsService->OnRewardedAdsLoad = [self](bool available) {
      if (MainSceneController* menu = self.Get()) menu->CheckAds(available);
    };
  }
  if (audioService) audioService->PlayMusic();
  if (adsService) adsService->ShowBannerAds();
}

void MainSceneController::OnUpdate() { Shell::StepIdleRule(GetWorld(), adsService, countTimeADS, isAds); }

void MainSceneController::OnDestroy() {
  // The handler captures `this`, so it must not outlive the component. An id of 0 means OnCreate
  // returned before adding one.
  if (backHandler) GetWorld().GetSystem<engine::BackKey>().RemoveHandler(backHandler);
}

void MainSceneController::CheckAds(bool available) { isAds = available; }

void MainSceneController::PlayGame() {
  if (audioService) audioService->PlaySoundGame(SoundGame::button);
  CreatePlayCounter(GetWorld());
  if (loading) loading->LoadScene(Constanst::SelectLevel, Loading::CloseSeconds);
  else GetWorld().LoadScene(Constanst::SelectLevel);
}

void MainSceneController::Reflect(engine::TypeBuilder<MainSceneController>& t) {
  t.Required("loading", &MainSceneController::loading).Method("PlayGame", &MainSceneController::PlayGame);
}

PUTAWAY_REGISTER_COMPONENT(MainSceneController)
