// The level select: one card per level, built from the card template in level order from the player's
// progress list, a back button to the main menu, the idle rule of the main menu (idle_ads.h), and an
// interstitial at the start when the player has left or restarted levels more than twice. Esc goes
// back to the main menu.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/scene_object.h"
#include "engine/input/back_key.h"
#include "engine/scene/scene_template.h"
#include "engine/scene/type_registry.h"
#include "game/shell/card.h"
#include "game/shell/list_spite_level.h"
#include "game/shell/loading.h"
#include "game/shell/select_level_model.h"

namespace Services {
class GameServices;
class InputService;
class AudioService;
class AdsService;
class PlayerService;
}  // namespace Services

class SelectLevelController : public engine::Component {
 public:
  engine::Ref<SelectLevelModel> selectLevelModel;
  engine::Ref<ListSpiteLevel> listSpiteLevel;
  engine::Ref<engine::SceneObject> tfCardsGroup;
  std::shared_ptr<const engine::SceneTemplate> rfCard;
  engine::Ref<Loading> loading;
  std::vector<engine::Ref<Card>> cardGroup;
  std::vector<int> dataLevel;
  float countTimeADS = 0;
  bool isAds = false;
  Services::InputService* inputService = nullptr;
  Services::GameServices* gameServices = nullptr;
  Services::AudioService* audioService = nullptr;
  Services::AdsService* adsService = nullptr;
  Services::PlayerService* playerService = nullptr;

  void MainGame();
  void CheckAds(bool isAds);

  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override;
  void OnDestroy() override;

  static void Reflect(engine::TypeBuilder<SelectLevelController>& t);

 private:
  void BuildCards();
  engine::BackKey::HandlerId backHandler = 0;
};
