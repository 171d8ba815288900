// The rating panel: the player picks one to five stars and presses rate; the HUD's listener of
// `rateAction` sends four and five stars to the store's rating page. The rate button takes presses
// only once a star is chosen. The chosen star is kept while the panel is hidden and shown again
// within the scene.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/handle.h"
#include "engine/render/sprite.h"
#include "engine/scene/type_registry.h"
#include "engine/ui/binding.h"
#include "engine/ui/graphic.h"
#include "engine/ui/widgets.h"
#include "game/audio/sound_game.h"

class Loading;

class RateUs : public engine::Component {
 public:
  engine::SpritePtr activeStar;
  engine::SpritePtr unActiveStar;
  std::vector<engine::Ref<engine::Image>> starImage;
  engine::Ref<engine::Button> rateButton;
  engine::SceneEvent<int> rateAction;
  int starIndex = -1;
  engine::Callback<SoundGame> OnPlaySound;
  engine::Ref<Loading> loading;

  void Initialize(engine::Callback<SoundGame> OnPlaySound, engine::Ref<Loading> loading);
  void UpdateStarDisplay();
  void OnClickStar(int index);
  void OnClickRate();
  void OnClickClose();
  void MayBeLater();

  void OnStart() override;

  static void Reflect(engine::TypeBuilder<RateUs>& t);

 private:
  void PlayButton();
};
