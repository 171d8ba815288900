/*
 * Keeps the player's choice as a zero-based `starIndex` and derives the lit stars and the rate
 * button's state from it, so a change to the index needs UpdateStarDisplay afterwards. Listeners
 * of `rateAction` get the choice counted from one.
 */
#include "game/hud/rate_us.h"

#include "engine/core/scene_object.h"

void RateUs::Initialize(engine::Callback<SoundGame> OnPlaySound_, engine::Ref<Loading> loading_) {
  OnPlaySound = std::move(OnPlaySound_);
  loading = std::move(loading_);
}

void RateUs::OnStart() { UpdateStarDisplay(); }

void RateUs::UpdateStarDisplay() {
  for (std::size_t i = 0; i < starImage.size(); ++i) {
    if (!starImage[i]) continue;
    // With index 2, images 0, 1 and 2 are lit; -1, the state before a choice, lights none.
    const bool lit = starIndex >= 0 && static_cast<int>(i) <= starIndex;
    starImage[i]->sprite = lit ? activeStar : unActiveStar;
  }
  if (rateButton) rateButton->SetInteractable(starIndex >= 0);
}

void RateUs::PlayButton() {
  if (OnPlaySound) OnPlaySound(SoundGame::button);
}

void RateUs::OnClickStar(int index) {
  PlayButton();
  starIndex = index;
  UpdateStarDisplay();
}

void RateUs::OnClickRate() {
  PlayButton();
  // Index 4 goes out as 5. The panel is not hidden here.
  rateAction.Invoke(starIndex + 1);
}

void RateUs::OnClickClose() {
  PlayButton();
  Object().SetActive(false);
}

// Hides the panel as OnClickClose does, but without the click sound.
void RateUs::MayBeLater() { Object().SetActive(false); }

void RateUs::Reflect(engine::TypeBuilder<RateUs>& t) {
  t.Field("activeStar", &RateUs::activeStar)
      .Field("unActiveStar", &RateUs::unActiveStar)
      .Field("starImage", &RateUs::starImage)
      .Field("rateButton", &RateUs::rateButton)
      .Field("rateAction", &RateUs::rateAction)
      .Method("OnClickStar", &RateUs::OnClickStar)
      .Method("OnClickRate", &RateUs::OnClickRate)
      .Method("OnClickClose", &RateUs::OnClickClose)
      .Method("MayBeLater", &RateUs::MayBeLater);
}

PUTAWAY_REGISTER_COMPONENT(RateUs)
