/*
 * Scores a won level, saves the progress and leads on to the next scene. Initialize has to run
 * before OnCreate, because SetStars reads the time and the level list there. Progress is saved as
 * soon as the panel is created, so the three exits only play the click, ask for an ad, restore the
 * banner and change the scene.
 */
#include "game/hud/popup_win.h"

#include <string>

#include "engine/core/world.h"
#include "game/hud/hud_support.h"
#include "game/player/game_service.h"
#include "game/player/player_service.h"
#include "game/shell/constanst.h"
#include "game/shell/loading.h"

// Both limits are exclusive: with hooks of 60 and 120, a time of 59.9 earns 3 stars, 60 earns 2
// and 120 earns 1.
int PopupWin::ScoreOf(float time, float hook1, float hook2) {
  if (time < hook1) return 3;
  if (time < hook2) return 2;
  return 1;
}

void PopupWin::Initialize(float currentTime_, Services::PlayerService* playerService_,
                          engine::Callback<SoundGame> OnPlaySound_, engine::Callback<> OnShowADS_,
                          Services::GameService* gameService_, engine::Callback<bool, bool> OnSetADS_) {
  currentTime = currentTime_;
  playerService = playerService_;
  OnPlaySound = std::move(OnPlaySound_);
  OnShowADS = std::move(OnShowADS_);
  gameService = gameService_;
  OnSetADS = std::move(OnSetADS_);
  // Without a player service the list is empty, and SetStars then skips the progress update.
  dataLevel = playerService ? playerService->GetDataLevel() : std::vector<int>{};
}

void PopupWin::OnCreate() {
  engine::Ref<PopupWin> self(this);
  if (btnBack) btnBack->onClick.AddListener([self] {
    if (self) self->Back();
  });
  if (btnNext) btnNext->onClick.AddListener([self] {
    if (self) self->Next();
  });
  if (btnReStart) btnReStart->onClick.AddListener([self] {
    if (self) self->Restart();
  });
  SetStars();
}

void PopupWin::OnStart() {
  if (OnPlaySound) OnPlaySound(SoundGame::win);
}

void PopupWin::SetStars() {
  score = ScoreOf(currentTime, hook1, hook2);
  auto hide = [this](std::size_t i) {
    if (i < stars.size() && stars[i]) stars[i]->SetActive(false);
  };
  // Stars are only ever hidden here: a score of 3 hides none, 2 hides stars[0], and 1 hides
  // stars[0] and stars[1].
  if (score <= 2) hide(0);
  if (score <= 1) hide(1);

  const int n = hud::LevelNumber(GetWorld());
  if (n >= 1 && n - 1 < static_cast<int>(dataLevel.size())) {
    // Winning level 5 raises dataLevel[4] if this score is better, and opens level 6 by turning a
    // negative dataLevel[5] into 0. A next entry of 0 or more is kept, so a replay cannot erase
    // stars earned there.
    int& best = dataLevel[static_cast<std::size_t>(n - 1)];
    if (best < score) best = score;
    if (n < static_cast<int>(dataLevel.size()) && dataLevel[static_cast<std::size_t>(n)] < 0)
      dataLevel[static_cast<std::size_t>(n)] = 0;
    if (playerService) playerService->SaveDataLevel(dataLevel);
  }
  StartRoutine(ShowRateUs());
}

engine::Routine PopupWin::ShowRateUs() {
  if (hud::LevelNumber(GetWorld()) != RateLevel) co_return;
  co_await engine::Seconds(RateDelaySeconds);
  if (gameService && gameService->CanShowRate() && rateUsPanel) rateUsPanel->SetActive(true);
}

void PopupWin::PlayButton() {
  if (OnPlaySound) OnPlaySound(SoundGame::button);
}

void PopupWin::Leave(const std::string& scene) {
  hud::ChangeScene(GetWorld(), loading, scene);
}

void PopupWin::Back() {
  if (OnShowADS) OnShowADS();
  PlayButton();
  Leave(Constanst::SelectLevel);
  if (OnSetADS) OnSetADS(false, true);
}

void PopupWin::Next() {
  PlayButton();
  if (OnShowADS) OnShowADS();
  const int n = hud::LevelNumber(GetWorld());
  if (OnSetADS) OnSetADS(false, true);
  // From maxLevel on there is no next number to load, so the main scene follows instead.
  Leave(n < maxLevel ? std::to_string(n + 1) : std::string(Constanst::MainScene));
}

void PopupWin::Restart() {
  PlayButton();
  if (OnShowADS) OnShowADS();
  if (OnSetADS) OnSetADS(false, true);
  Leave(std::to_string(hud::LevelNumber(GetWorld())));
}

void PopupWin::Reflect(engine::TypeBuilder<PopupWin>& t) {
  t.Field("rateUsPanel", &PopupWin::rateUsPanel)
      .Field("stars", &PopupWin::stars)
      .Field("btnNext", &PopupWin::btnNext)
      .Field("btnBack", &PopupWin::btnBack)
      .Field("btnReStart", &PopupWin::btnReStart)
      .Field("hook1", &PopupWin::hook1)
      .Field("hook2", &PopupWin::hook2)
      .Field("maxLevel", &PopupWin::maxLevel)
      .Method("Back", &PopupWin::Back)
      .Method("Next", &PopupWin::Next)
      .Method("Restart", &PopupWin::Restart);
}

PUTAWAY_REGISTER_COMPONENT(PopupWin)
