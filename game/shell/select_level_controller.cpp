/*
 * Builds the level cards and runs the screen around them. OnCreate fetches the services, copies
 * the player's progress list, and builds the cards from it before it considers an interstitial and
 * takes the back key. OnStart subscribes to rewarded-ad loads, whose result reaches the idle rule
 * through isAds. MainGame, called by the back key or by name from the scene, returns to the main
 * menu.
 */
#include "game/shell/select_level_controller.h"

#include <algorithm>
#include <string>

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

void SelectLevelController::OnCreate() {
  engine::World& world = GetWorld();
  gameServices = Services::LookUpGameServices(world);
  if (!gameServices) return;
  inputService = gameServices->GetService<Services::InputService>();
  audioService = gameServices->GetService<Services::AudioService>();
  adsService = gameServices->GetService<Services::AdsService>();
  playerService = gameServices->GetService<Services::PlayerService>();
  // Must come before BuildCards, which reads dataLevel. Without a player service the list stays
  // empty and no card is built.
  if (playerService) dataLevel = playerService->GetDataLevel();
  BuildCards();
  // The counter object may be absent, in which case no ad is asked for. A count of 2 still shows
  // nothing; 3 is the first that does.
  if (engine::SceneObject* o = world.FindWithTag(Constanst::Data))
    if (Data* data = o->GetComponent<Data>(); data && data->NumberPlay() > 2 && adsService)
      adsService->ShowLimitInterstitialAd();
  backHandler = world.GetSystem<engine::BackKey>().AddHandler([this] {
    if (!Shell::IsLeaving(loading.Get())) MainGame();
    return true;
  });
}

void SelectLevelController::BuildCards() {
  if (!rfCard || !selectLevelModel) return;
  if (listSpiteLevel) listSpiteLevel->Resolve();
  const std::size_t thumbnails = listSpiteLevel ? listSpiteLevel->listSprite.size() : 0;
  // More cards than levels with a thumbnail and a progress entry would open scenes that do not exist.
  int count = selectLevelModel->MaxNumberSene;
  // The smaller of the two lists bounds the loop, so both can be indexed by the card's index. With
  // 7 thumbnails and 5 progress entries, a MaxNumberSene of 7 is cut to 5. Without a
  // listSpiteLevel the limit is 0, which also keeps the loop from dereferencing it.
  int limit = static_cast<int>(std::min(thumbnails, dataLevel.size()));
  if (count > limit) {
    engine::Log::Warning("level select: MaxNumberSene " + std::to_string(count) + " is more than the " +
                         std::to_string(limit) + " levels with a thumbnail and a progress entry; " +
                         std::to_string(limit) + " cards are built");
    count = limit;
  }
  engine::World& world = GetWorld();
  for (int index = 0; index < count; ++index) {
    std::string error;
    engine::SceneObject* clone = engine::Instantiate(world, *rfCard, nullptr, &error);
    Card* card = clone ? clone->GetComponent<Card>() : nullptr;
    if (!card) {
      engine::Log::Error("level select: the card template gives no card" + (error.empty() ? "" : ": " + error));
      // A clone without a Card is removed rather than left in the scene. Building stops, since
      // later clones would come from the same template; cards already built stay.
      if (clone) world.Destroy(*clone);
      return;
    }
    const auto i = static_cast<std::size_t>(index);
    card->Initialize(dataLevel[i], listSpiteLevel->listSprite[i], loading.Get());
    // Names count from 1 like the levels: index 0 becomes "1".
    clone->SetName(std::to_string(index + 1));
    engine::Transform& t = clone->transform;
    if (tfCardsGroup) t.SetParent(&tfCardsGroup->transform, true);
    t.SetLocalScale({0.9f, 0.9f, 0.9f});
    // Read after the parenting, because local values are relative to the parent. Only z is reset.
    engine::Vec3 p = t.LocalPosition();
    t.SetLocalPosition({p.x, p.y, 0});
    cardGroup.emplace_back(card);
  }
}

void SelectLevelController::OnStart() {
  if (!adsService) return;
  isAds = adsService->IsRewardedReady();
  // The callback can be called after this screen is gone, so it holds a handle that then yields
  // null instead of a raw `this`.
  engine::Ref<SelectLevelController> self(this);
  adsService->OnRewardedAdsLoad = [self](bool available) {
    if (SelectLevelController* screen = self.Get()) screen->CheckAds(available);
  };
}

void SelectLevelController::OnUpdate() { Shell::StepIdleRule(GetWorld(), adsService, countTimeADS, isAds); }

void SelectLevelController::OnDestroy() {
  if (backHandler) GetWorld().GetSystem<engine::BackKey>().RemoveHandler(backHandler);
}

void SelectLevelController::CheckAds(bool available) { isAds = available; }

void SelectLevelController::MainGame() {
  if (audioService) audioService->PlaySoundGame(SoundGame::button);
  if (loading) loading->LoadScene(Constanst::MainScene, Loading::CloseSeconds);
  else GetWorld().LoadScene(Constanst::MainScene);
}

void SelectLevelController::Reflect(engine::TypeBuilder<SelectLevelController>& t) {
  t.Required("selectLevelModel", &SelectLevelController::selectLevelModel)
      .Required("listSpiteLevel", &SelectLevelController::listSpiteLevel)
      .Required("tfCardsGroup", &SelectLevelController::tfCardsGroup)
      .Required("rfCard", &SelectLevelController::rfCard)
      .Required("loading", &SelectLevelController::loading)
      .Method("MainGame", &SelectLevelController::MainGame);
}

PUTAWAY_REGISTER_COMPONENT(SelectLevelController)
