// The game's one advertising object. It drives the ad mediation SDK (interstitials, rewarded videos,
// banners), the app-open ad SDK, and reports the revenue of every mediated impression to the analytics
// and attribution services.
//
// Pacing: an interstitial may show only once the moment in `timeToShowInterstitialAd` has passed
// (strictly). That moment starts as the creation time, so the first loaded interstitial may show at
// once, and moves only when an interstitial closes: to the closing time plus `limitTimeShowAds`. A new
// gap from the remote settings therefore takes effect at the next close, never inside a running gap.
// All wall times are UTC from engine::Clock.
//
// App-open ads: one ad is loaded ahead from three ad units tried in order (tier 1, 2, 3) until one
// fills; a loaded ad is stale once it is 4 hours old; it is never shown over another full-screen ad,
// and the bottom banner makes way for it and comes back after it.
//
// Everything runs on the main thread: the SDKs answer there, and the 1-second rewarded reset runs as a
// timed sequence on the registry's scene object (game time, so it stands still while an ad covers
// the game).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/core/event.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"
#include "engine/platform/clock.h"
#include "engine/prefs/preference_store.h"
#include "game/ads/event_subscriptions.h"
#include "game/telemetry/outside_peers.h"
#include "outside/ads/app_open.h"
#include "outside/ads/mediation.h"

namespace Services {

class GameServices;

class AdsService {
 public:
  static constexpr const char* EndLevelPlacement = "EndLevel";
  static constexpr const char* OpenHintPlacement = "OpenHint";
  static constexpr const char* RevenueCurrency = "USD";
  static constexpr int StartLimitTimeShowAds = 10;
  // An app-open ad loaded this long ago or longer is not shown.
  static constexpr std::chrono::hours AppOpenAdFreshness{4};
  static constexpr float RewardShowResetSeconds = 1.0f;

  // With the outside services of the registry's world.
  explicit AdsService(GameServices& gameServices);
  AdsService(GameServices& gameServices, const OutsidePeers& peers,
             engine::PreferenceStore& store = engine::PreferenceStore::Main());
  ~AdsService();
  AdsService(const AdsService&) = delete;
  AdsService& operator=(const AdsService&) = delete;

  // --- interstitials, rewarded videos, banners ---
  void MediationConsent(bool consent);
  void ShowLimitInterstitialAd();
  bool IsRewardedReady() const;
  // Either callback may be empty; both replace the stored ones.
  void InitRewardedAd(engine::Callback<> onRewardedComplete, engine::Callback<> onRewardedFailed);
  void ShowRewardedAd(const std::string& placementName);
  void ShowBannerAds();
  void ShowMRECAd();
  void HideBannerAds();
  void HideMRECAds();
  void SetLimitTimeShowAds(int time);
  // The remote app-open flag; no rule of the scheduler uses it.
  void OnShowAppOpenAdChange(bool obj);

  // Each screen that uses rewarded videos puts its own handler here; nothing raises it.
  engine::Callback<bool> OnRewardedAdsLoad;

  // --- app-open ads ---
  void OpenAdsInitialize();
  void LoadAOA();
  void LoadAppOpenAd();
  void ShowAdIfAvailable();

  // --- state, as the app-open rules and the screens read it ---
  int LimitTimeShowAds() const { return limitTimeShowAds; }
  engine::UtcTime TimeToShowInterstitialAd() const { return timeToShowInterstitialAd; }
  bool IsInterstitialShow() const { return isInterstitialShow; }
  bool IsRewardShow() const { return isRewardShow; }
  bool IsBannerShow() const { return isBannerShow; }
  int TierIndex() const { return tierIndex; }
  bool HasAppOpenAd() const { return appOpenAd != nullptr; }
  std::optional<engine::UtcTime> AppOpenAdLoadTime() const { return appOpenAdLoadTime; }
  bool IsOpenAdRequesting() const { return isOpenAdRequesting; }
  bool ShowFirstOpen() const { return showFirstOpen; }
  bool IsShowingAd() const { return isShowingAd; }
  bool IsBannerShowWhenShowOpenAds() const { return isBannerShowWhenShowOpenAds; }

 private:
  // Mediation SDK events.
  void SdkInitializationCompletedEvent();
  void InterstitialAdLoadFailedEvent(const outside::AdError& error);
  void InterstitialAdShowFailedEvent(const outside::AdError& error);
  void InterstitialAdClosedEvent();
  void RewardedVideoAdRewardedEvent(const outside::AdPlacement& placement);
  void RewardedVideoAdClosedEvent();
  void RewardedVideoAdShowFailedEvent(const outside::AdError& error);
  void ImpressionDataReadyEvent(const std::optional<outside::ImpressionData>& impressionData);
  engine::Routine WaitAndChangeRewardShow(engine::LifeTokenPtr guard);
  void RunRewardShowReset();

  // App-open SDK answers.
  void OnAppStateChanged(outside::AppState state);
  void OnAppOpenAdLoaded(std::shared_ptr<outside::AppOpenAd> ad, const outside::AdError* error);
  void HandlePaidEvent(const outside::PaidValue& value);
  void HandleAdDidRecordImpression();
  void HandleAdFullScreenContentOpened();
  void HandleAdFullScreenContentClosed();
  void HandleAdFullScreenContentFailed(const outside::AdError& error);
  void SubscribeAppOpenAdEvents(const std::shared_ptr<outside::AppOpenAd>& ad);
  void DetachAppStateListener();

  // --- fields of the scheduler ---
  engine::Ref<GameServices> gameServices;
  int limitTimeShowAds = StartLimitTimeShowAds;
  engine::UtcTime timeToShowInterstitialAd;
  bool isInterstitialShow = false;
  bool isRewardShow = false;
  bool isBannerShow = false;
  engine::Callback<> onRewardedComplete;
  engine::Callback<> onRewardedFailed;

  // --- fields of the app-open ads ---
  int tierIndex = 1;
  std::shared_ptr<outside::AppOpenAd> appOpenAd;
  std::optional<engine::UtcTime> appOpenAdLoadTime;
  bool isOpenAdRequesting = false;
  bool showFirstOpen = false;
  bool isShowingAd = false;
  bool isBannerShowWhenShowOpenAds = false;

  OutsidePeers peers;
  engine::PreferenceStore& store;
  // Answers of the SDKs and sequences on the registry may outlive this object; they check the token.
  engine::LifeTokenPtr life = std::make_shared<engine::LifeToken>();
  EventSubscriptions sdkEvents;
  EventSubscriptions registryEvents;
  EventSubscriptions appStateEvents;
  EventSubscriptions appOpenAdEvents;
};

}  // namespace Services
