/*
 * Runs the level screen from its opening delay to the win panel. Initialize has to come before
 * OnStart, which uses the services, the replay list and the pause callback it stores. OnCreate
 * starts the routine that clears isPause, and from then on OnUpdate advances the play timer and
 * the idle-ad timer. ShowWin reports the result, hands the time and callbacks to PopupWin and
 * activates that panel after a delay. The lambdas given to buttons, panels and the ad service hold
 * a Ref to this view and test it before each call.
 */
#include "game/hud/game_view.h"

#include <cmath>
#include <cstdio>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/platform.h"
#include "engine/prefs/preference_store.h"
#include "engine/ui/rect_transform.h"
#include "game/ads/ads_service.h"
#include "game/audio/audio_service.h"
#include "game/hud/hud_support.h"
#include "game/hud/popup_hint.h"
#include "game/hud/popup_win.h"
#include "game/hud/rate_us.h"
#include "game/hud/setting.h"
#include "game/player/game_service.h"
#include "game/player/player_service.h"
#include "game/shell/constanst.h"
#include "game/shell/data.h"
#include "game/shell/loading.h"
#include "game/telemetry/telemetry_service.h"

// Both parts round down: 125.7 seconds gives floor(2.095) = 2 minutes and floor(5.7) = 5 seconds,
// shown as "02:05".
std::string GameView::FormatTime(float seconds) {
  const float minutes = std::floor(seconds / 60.0f);
  const float rest = std::floor(std::fmod(seconds, 60.0f));
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d", static_cast<int>(minutes), static_cast<int>(rest));
  return text;
}

void GameView::OnCreate() {
  if (!loading) loading = hud::FindCurtain(GetWorld());
  engine::Ref<GameView> self(this);
  if (btnSetting) btnSetting->onClick.AddListener([self] {
    if (self) self->OpenSetting();
  });
  currentTime = 0;
  countTimeADS = 0;
  SafeArea();
  StartRoutine(StartCountTime());
}

// Shifts the left button group inwards by half the width that the safe area takes away: a 2400
// pixel screen with a 2200 pixel safe area gives x = 100 pixels.
void GameView::SafeArea() {
  if (!groupButtonLeft) return;
  const engine::Platform& platform = engine::Platform::Main();
  const float x = (static_cast<float>(platform.ScreenWidth()) - platform.SafeArea().width) * 0.5f;
  // The group is a rectangle of the interface: its x is in reference units of the canvas, so the
  // pixel inset is divided by the canvas's scale (what ScreenCanvas::Fit will compute for this screen).
  auto* rect = groupButtonLeft->GetComponent<engine::RectTransform>();
  engine::ScreenCanvas* canvas = engine::CanvasOf(*groupButtonLeft);
  if (!rect || !canvas) {
    groupButtonLeft->transform.SetLocalPosition({x, groupButtonLeft->transform.Position().y, 0});
    return;
  }
  const float w = static_cast<float>(platform.ScreenWidth()), h = static_cast<float>(platform.ScreenHeight());
  const engine::Vec2 ref = canvas->referenceResolution;
  // The scale blends the width and height ratios through their logarithms, weighted by match. With
  // ratios of 2 and 1 and a match of 0.5 it is exp(0.693 * 0.5) = 1.41, so 100 pixels become about
  // 71 units. A screen size of zero has no usable logarithm, hence the plain 1.
  const float k = w > 0 && h > 0 ? std::exp(std::log(w / ref.x) * (1 - canvas->match) + std::log(h / ref.y) * canvas->match)
                                 : 1.0f;
  if (!safeAreaBaseKept) {
    safeAreaBaseX = rect->AnchoredPosition().x;
    safeAreaBaseKept = true;
  }
  rect->SetAnchoredPosition({safeAreaBaseX + x / k, rect->AnchoredPosition().y});
}

// The services are kept as plain pointers without ownership, so they have to outlive this view.
// SetLevelMax comes last because it reads the dataLevel fetched just before it.
void GameView::Initialize(Services::PlayerService* playerService_, Services::AudioService* audioService_,
                          Services::AdsService* adsService_, engine::Callback<bool> OnPauseGame_,
                          Services::GameService* gameService_, TelemetryService* telemetryService_) {
  playerService = playerService_;
  audioService = audioService_;
  adsService = adsService_;
  OnPauseGame = std::move(OnPauseGame_);
  gameService = gameService_;
  telemetryService = telemetryService_;
  if (!loading) loading = hud::FindCurtain(GetWorld());

  engine::Ref<GameView> self(this);
  if (setting)
    setting->Initialize(
        playerService, audioService, loading,
        [self] {
          if (self) self->ShowADS();
        },
        [self](int isWin) {
          if (self) self->TelemetryEndLevel(isWin);
        });
  if (rateUs)
    rateUs->Initialize(
        [self](SoundGame sound) {
          if (self) self->PlaySound(sound);
        },
        loading);
  if (playerService) {
    dataLevel = playerService->GetDataLevel();
    listReplay = playerService->GetReplayLevel();
  }
  SetLevelMax();
}

void GameView::SetLevelMax() {
  currentSceneName = hud::LevelNumber(GetWorld());
  if (currentSceneName <= 0) {
    engine::Log::Warning("level HUD: scene '" + GetWorld().ActiveSceneName() +
                         "' is not named by a level number; progress and reports are skipped");
    return;
  }
  // Entry 0 marks a level that is open but not yet won: PopupWin turns a negative entry into 0
  // when the level before it is won, and later stores 1 to 3 stars. On level 5 the preference
  // becomes 5 only while dataLevel[4] is 0, so replaying a won level leaves it alone.
  if (hud::EntryOr(dataLevel, currentSceneName - 1, -1) == 0)
    engine::PreferenceStore::Main().SetInt(maxLevelCurr, currentSceneName);
}

void GameView::OnStart() {
  if (OnPauseGame) OnPauseGame(true);
  isAds = adsService && adsService->IsRewardedReady();
  engine::Ref<GameView> self(this);
  if (adsService) {
    adsService->OnRewardedAdsLoad = [self](bool ready) {
      if (self) self->CheckAds(ready);
    };
    adsService->ShowBannerAds();
  }
  if (isAds) {
    if (btnHint) btnHint->SetInteractable(true);
  } else {
    if (btnHint) btnHint->SetInteractable(false);
    if (iconAdsBuyHint) iconAdsBuyHint->SetActive(false);
  }
  const int index = currentSceneName - 1;
  if (index >= 0 && index < static_cast<int>(listReplay.size())) {
    // The count is raised and stored before the report, so a level stored with 2 is reported as
    // play 3. A scene without an entry in the list is neither counted nor reported as started.
    listReplay[static_cast<std::size_t>(index)] += 1;
    if (playerService) playerService->SetReplayLevel(listReplay);
    if (telemetryService)
      telemetryService->LevelStart(engine::PreferenceStore::Main().GetInt(maxLevelCurr, 1), currentSceneName,
                                   listReplay[static_cast<std::size_t>(index)]);
  }
}

// isPause starts out true and this class clears it only here, so the counters begin at the moment
// the level is released from the pause set in OnStart.
engine::Routine GameView::StartCountTime() {
  co_await engine::Seconds(timeDelayStartInGame);
  isPause = false;
  if (OnPauseGame) OnPauseGame(false);
}

void GameView::OnUpdate() {
  engine::World& world = GetWorld();
  if (world.GetTime().timeScale == 0 || isPause) return;
  CountDownOn();
  countTimeADS += world.GetTime().deltaTime;
  if (!isAds) return;
  // The limit is tested before the press is read, so a press that ends a long idle spell still
  // makes one more request in its own frame, and the count restarts after it.
  if (countTimeADS > IdleInterstitialSeconds && adsService) adsService->ShowLimitInterstitialAd();
  if (world.Input().State().pressed) countTimeADS = 0;
}

void GameView::CountDownOn() {
  currentTime += GetWorld().GetTime().deltaTime;
  if (textTimeCount) textTimeCount->SetText(FormatTime(currentTime));
}

void GameView::PlayButton() {
  if (audioService) audioService->PlaySoundGame(SoundGame::button);
}

// The first hint is earned through a rewarded video. Hint then sets isBuyHint, and later presses
// go straight to it. The callback is handed over before the video is shown so that the reward can
// open the panel.
void GameView::OpenHint() {
  PlayButton();
  if (isBuyHint) {
    Hint();
    return;
  }
  if (!adsService) return;
  engine::Ref<GameView> self(this);
  adsService->InitRewardedAd(
      [self] {
        if (self) self->Hint();
      },
      {});
  adsService->ShowRewardedAd(Services::AdsService::OpenHintPlacement);
}

// Works as a switch. PopupHint stays active during its closing second, so a call in that time
// takes the closing branch again instead of reopening the panel. numberOpenHintBooster counts free
// openings as well as the first one and goes out with the end report.
void GameView::Hint() {
  if (!objPopupHint) return;
  if (objPopupHint->ActiveSelf()) {
    if (OnPauseGame) OnPauseGame(false);
    if (popupHint) popupHint->ClosePopUp();
    return;
  }
  numberOpenHintBooster += 1;
  if (OnPauseGame) OnPauseGame(true);
  objPopupHint->SetActive(true);
  isBuyHint = true;
  if (iconAdsBuyHint) iconAdsBuyHint->SetActive(false);
}

void GameView::OpenSetting() {
  PlayButton();
  if (animSetting) animSetting->SetTrigger(isOpenSetting ? isClose : isOpen);
  isOpenSetting = !isOpenSetting;
}

// Closes one panel per call, the hint before the settings. Hint and OpenSetting both toggle, so
// each may be called only when its panel is known to be open.
bool GameView::CloseOpenPanel() {
  if (isShowWin) return false;
  if (objPopupHint && objPopupHint->ActiveSelf()) {
    Hint();
    return true;
  }
  if (isOpenSetting) {
    OpenSetting();
    return true;
  }
  return false;
}

void GameView::OnClickRateUs(int star) {
  PlayButton();
  if (star > 3 && gameService) gameService->Rate();
}

void GameView::ShowWin() {
  if (isShowWin) return;  // the level reports its win once; a second call must not send a second report
  isShowWin = true;
  TelemetryEndLevel(1);
  // The player is done with this level: the left buttons stop taking presses and an open settings
  // panel closes, so nothing under the coming win panel can leave or restart the level twice.
  if (btnHint) btnHint->SetInteractable(false);
  if (btnSetting) btnSetting->SetInteractable(false);
  if (isOpenSetting) {
    if (animSetting) animSetting->SetTrigger(isClose);
    isOpenSetting = false;
  }
  engine::Ref<GameView> self(this);
  if (popupWin) {
    // PopupWin works out its stars in OnCreate, so the time and the services have to reach it
    // before ShowPanelWin activates its object. The time goes over by value, so the timer running
    // on during the delay does not change the score.
    popupWin->Initialize(
        currentTime, playerService,
        [self](SoundGame sound) {
          if (self) self->PlaySound(sound);
        },
        [self] {
          if (self) self->ShowADS();
        },
        gameService,
        [self](bool isMREC, bool isBanner) {
          if (self) self->SetADS(isMREC, isBanner);
        });
    popupWin->loading = loading;
  }
  StartRoutine(ShowPanelWin());
}

engine::Routine GameView::ShowPanelWin() {
  co_await engine::Seconds(WinPanelDelaySeconds);
  ShowMREC();
  if (objPopupWin) objPopupWin->SetActive(true);
  if (animatorWin) animatorWin->SetTrigger(textAnimAds);
}

// Time is cut to whole seconds, so 83.9 is sent as 83. The settings panel also gets here, through
// the callback from Initialize and with an isWin value of its own.
void GameView::TelemetryEndLevel(int isWin) {
  if (!telemetryService || currentSceneName <= 0) return;
  const int maxStage = engine::PreferenceStore::Main().GetInt(maxLevelCurr, 1);
  const int replay = hud::EntryOr(listReplay, currentSceneName - 1, 0);
  telemetryService->LevelEnd(maxStage, numberOpenHintBooster, isWin, static_cast<int>(currentTime), currentSceneName,
                             replay);
  telemetryService->Booster(maxStage, currentSceneName, isWin, replay);
}

void GameView::ShowADS() {
  engine::SceneObject* object = GetWorld().FindWithTag(Constanst::Data);
  Data* data = object ? object->GetComponent<Data>() : nullptr;
  if (!data) {
    if (adsService) adsService->ShowLimitInterstitialAd();
    return;
  }
  const int n = data->NumberPlay();
  // With n = 0 no ad is requested; 1, 2 and 3 ask for an interstitial, 4 for a rewarded video, and
  // so on in fours. The count rises on each call, whether or not an ad appeared.
  if (n > 0 && n % 4 != 0) {
    if (adsService) adsService->ShowLimitInterstitialAd();
  } else if (n > 0) {
    if (adsService) {
      adsService->InitRewardedAd({}, {});
      adsService->ShowRewardedAd(Services::AdsService::EndLevelPlacement);
    }
  }
  data->NumberPlay(n + 1);
}

void GameView::SetADS(bool isMREC, bool isBanner) {
  if (!adsService) return;
  // Both placements are taken down before the banner is requested. Either flag brings the banner
  // back, and with both false nothing is shown.
  adsService->HideMRECAds();
  adsService->HideBannerAds();
  if (isMREC || isBanner) adsService->ShowBannerAds();
}

void GameView::ShowMREC() { SetADS(true, false); }

void GameView::PlaySound(SoundGame sound) {
  if (audioService) audioService->PlaySoundGame(sound);
}

// Changes only the flag that gates the idle interstitial; the hint button keeps the state it was
// given in OnStart or ShowWin.
void GameView::CheckAds(bool isAds_) { isAds = isAds_; }

void GameView::Reflect(engine::TypeBuilder<GameView>& t) {
  t.Field("loading", &GameView::loading)
      .Field("btnBack", &GameView::btnBack)
      .Field("groupButtonLeft", &GameView::groupButtonLeft)
      .Field("btnHint", &GameView::btnHint)
      .Field("btnBackGroundHint", &GameView::btnBackGroundHint)
      .Field("popupHint", &GameView::popupHint)
      .Field("objPopupHint", &GameView::objPopupHint)
      .Field("iconAdsBuyHint", &GameView::iconAdsBuyHint)
      .Field("objPopupWin", &GameView::objPopupWin)
      .Field("popupWin", &GameView::popupWin)
      .Field("textTimeCount", &GameView::textTimeCount)
      .Field("animatorWin", &GameView::animatorWin)
      .Field("animSetting", &GameView::animSetting)
      .Field("btnSetting", &GameView::btnSetting)
      .Field("setting", &GameView::setting)
      .Field("rateUs", &GameView::rateUs)
      .Field("timeDelayStartInGame", &GameView::timeDelayStartInGame)
      .Method("OpenHint", &GameView::OpenHint)
      .Method("Hint", &GameView::Hint)
      .Method("OpenSetting", &GameView::OpenSetting)
      .Method("OnClickRateUs", &GameView::OnClickRateUs)
      .Method("ShowWin", &GameView::ShowWin);
}

PUTAWAY_REGISTER_COMPONENT(GameView)
