// The level HUD: the timer, the hint button and its picture, the settings button and panel, the win
// panel, and the advertising a level asks for (the bottom banner, the idle interstitial, the
// end-of-level ad). The level controller hands it the services at its creation (Initialize) and tells
// it when the level is won (ShowWin); the HUD pauses and resumes the level through the callback it
// was given, and reports the level's start and end to the telemetry service.
//
// The art and the objects are the template assets/templates/hud.json, which every level scene
// includes; its root carries this component.
//
// Timers: both counters stand still until the start delay is over and while the time scale is 0; they
// are never stopped again (they run under open panels and after the win). The idle interstitial is
// asked for every frame once more than 180 s passed without a press, and only when a rewarded video
// was available at the level's start.
#pragma once

#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/handle.h"
#include "engine/core/scene_object.h"
#include "engine/scene/type_registry.h"
#include "engine/ui/label.h"
#include "engine/ui/widgets.h"
#include "game/audio/sound_game.h"

class Loading;
class PopupHint;
class PopupWin;
class RateUs;
class Setting;
class TelemetryService;

namespace Services {
class AdsService;
class AudioService;
class GameService;
class PlayerService;
}  // namespace Services

class GameView : public engine::Component {
 public:
  static constexpr const char* isOpen = "isOpen";
  static constexpr const char* isClose = "isClose";
  static constexpr const char* maxLevelCurr = "maxLevelCurr";
  static constexpr const char* textAnimAds = "Ads";
  static constexpr float IdleInterstitialSeconds = 180.0f;
  static constexpr float WinPanelDelaySeconds = 1.0f;

  // --- scene references ---
  engine::Ref<Loading> loading;  // none: the scene's object "Curtain"
  engine::Ref<engine::Button> btnBack;
  engine::Ref<engine::SceneObject> groupButtonLeft;
  engine::Ref<engine::Button> btnHint;
  engine::Ref<engine::Button> btnBackGroundHint;
  engine::Ref<PopupHint> popupHint;
  engine::Ref<engine::SceneObject> objPopupHint;
  engine::Ref<engine::SceneObject> iconAdsBuyHint;
  engine::Ref<engine::SceneObject> objPopupWin;
  engine::Ref<PopupWin> popupWin;
  engine::Ref<engine::Label> textTimeCount;
  engine::Ref<engine::Animator> animatorWin;
  engine::Ref<engine::Animator> animSetting;
  engine::Ref<engine::Button> btnSetting;
  engine::Ref<Setting> setting;
  engine::Ref<RateUs> rateUs;
  float timeDelayStartInGame = 1.0f;

  // --- run-time state ---
  float currentTime = 0;
  float countTimeADS = 0;
  bool isPause = true;
  bool isAds = false;
  bool isBuyHint = false;
  bool isOpenSetting = false;
  int numberOpenHintBooster = 0;
  int currentSceneName = 0;
  std::vector<int> dataLevel;
  std::vector<int> listReplay;
  engine::Callback<bool> OnPauseGame;
  Services::PlayerService* playerService = nullptr;
  Services::AudioService* audioService = nullptr;
  Services::AdsService* adsService = nullptr;
  Services::GameService* gameService = nullptr;
  TelemetryService* telemetryService = nullptr;

  void Initialize(Services::PlayerService* playerService, Services::AudioService* audioService,
                  Services::AdsService* adsService, engine::Callback<bool> OnPauseGame,
                  Services::GameService* gameService, TelemetryService* telemetryService);
  void ShowWin();
  void OpenHint();
  void Hint();
  void OpenSetting();
  void OnClickRateUs(int star);
  void ShowADS();
  void SetADS(bool isMREC, bool isBanner);
  void ShowMREC();
  void PlaySound(SoundGame sound);
  void TelemetryEndLevel(int isWin);
  void CheckAds(bool isAds);
  void SafeArea();
  void SetLevelMax();
  void CountDownOn();

  // Closes the panel on top (settings or hint) as the back key does; false when none was open.
  bool CloseOpenPanel();
  // "MM:SS" of a level time: two digits each, minutes growing a third digit from 100 minutes on.
  static std::string FormatTime(float seconds);

  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override;

  static void Reflect(engine::TypeBuilder<GameView>& t);

 private:
  engine::Routine StartCountTime();
  engine::Routine ShowPanelWin();
  void PlayButton();

  bool isShowWin = false;
  float safeAreaBaseX = 0;  // the left group's authored x, so a second fitting does not add up
  bool safeAreaBaseKept = false;
};
