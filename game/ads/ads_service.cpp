#include "game/ads/ads_service.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/shell/game_services.h"

namespace Services {

AdsService::AdsService(GameServices& gameServices)
    : AdsService(gameServices, OutsidePeers::Of(&gameServices.GetWorld())) {}

AdsService::AdsService(GameServices& registry, const OutsidePeers& outsidePeers, engine::PreferenceStore& preferences)
    : gameServices(registry), peers(outsidePeers), store(preferences) {
  // 1. Pacing starts open: the first interstitial may show as soon as one is loaded.
  tierIndex = 1;
  limitTimeShowAds = StartLimitTimeShowAds;
  timeToShowInterstitialAd = engine::Clock::UtcNow();

  // 2. The app-open SDK's global settings.
  peers.appOpen.SetPauseAppInBackgroundOnIos(true);
  peers.appOpen.SetEventsOnMainThread(true);
  peers.appOpen.SetRequestConfiguration(outside::AppOpenRequestSettings{});

  // 3.
  peers.mediation.CheckIntegration();

  // 4. The events the scheduler acts on. The SDK also reports banner loads, clicks and screens, the
  // interstitial's ready, opened, clicked and show-succeeded, and the rewarded video's opened,
  // available, unavailable and clicked; no rule here depends on them.
  outside::MediationEvents& events = peers.mediation.events;
  sdkEvents.Add(events.impressionDataReady,
                [this](const std::optional<outside::ImpressionData>& data) { ImpressionDataReadyEvent(data); });
  sdkEvents.Add(events.initializationCompleted, [this] { SdkInitializationCompletedEvent(); });
  sdkEvents.Add(events.interstitialLoadFailed, [this](const outside::AdError& e) { InterstitialAdLoadFailedEvent(e); });
  sdkEvents.Add(events.interstitialShowFailed, [this](const outside::AdError& e) { InterstitialAdShowFailedEvent(e); });
  sdkEvents.Add(events.interstitialClosed, [this] { InterstitialAdClosedEvent(); });
  sdkEvents.Add(events.rewardedVideoClosed, [this] { RewardedVideoAdClosedEvent(); });
  sdkEvents.Add(events.rewardedVideoShowFailed, [this](const outside::AdError& e) { RewardedVideoAdShowFailedEvent(e); });
  sdkEvents.Add(events.rewardedVideoRewarded,
                [this](const outside::AdPlacement& placement) { RewardedVideoAdRewardedEvent(placement); });

  // 5. The app key goes to the SDK only; it is never written anywhere.
  peers.mediation.Init(peers.build.mediationAppKey,
                       {outside::AdFormat::Banner, outside::AdFormat::Interstitial, outside::AdFormat::RewardedVideo});

  // 6.
  peers.mediation.SetNetworkStateTracking(false);
  peers.mediation.SetClientSideCallbacks(true);
  peers.mediation.SetAdapterDebug(false);

  // 7. An absent consent counts as refused.
  peers.mediation.SetConsent(store.GetInt(peers.build.consentKey, 0) == 1);

  // 8. The SDK hears every pause and resume of the application.
  outside::AdMediation& mediation = peers.mediation;
  registryEvents.Add(registry.OnApplicationPauseAction, [&mediation](bool paused) { mediation.OnApplicationPause(paused); });
}

AdsService::~AdsService() {
  life->alive = false;
  // Inside the registry's own destruction its events are already going; there is nothing to detach.
  if (!gameServices.IsValid()) registryEvents.Abandon();
}

void AdsService::MediationConsent(bool consent) { peers.mediation.SetConsent(consent); }

// ------------------------------------------------------------------ interstitials

void AdsService::ShowLimitInterstitialAd() {
  if (!peers.mediation.IsInterstitialReady()) return;
  if (timeToShowInterstitialAd < engine::Clock::UtcNow()) {
    isInterstitialShow = true;
    peers.mediation.ShowInterstitial(EndLevelPlacement);
  }
}

void AdsService::SdkInitializationCompletedEvent() { peers.mediation.LoadInterstitial(); }

void AdsService::InterstitialAdLoadFailedEvent(const outside::AdError&) { peers.mediation.LoadInterstitial(); }

void AdsService::InterstitialAdShowFailedEvent(const outside::AdError&) {
  // The pacing time stays: the next request may show as soon as a new interstitial is ready.
  peers.mediation.LoadInterstitial();
  isInterstitialShow = false;
}

void AdsService::InterstitialAdClosedEvent() {
  timeToShowInterstitialAd = engine::Clock::UtcNow() + std::chrono::seconds(limitTimeShowAds);
  peers.mediation.LoadInterstitial();
  isInterstitialShow = false;
}

void AdsService::SetLimitTimeShowAds(int time) { limitTimeShowAds = time; }

void AdsService::OnShowAppOpenAdChange(bool) {}

// ------------------------------------------------------------------ rewarded videos

bool AdsService::IsRewardedReady() const { return peers.mediation.IsRewardedVideoAvailable(); }

void AdsService::InitRewardedAd(engine::Callback<> complete, engine::Callback<> failed) {
  onRewardedComplete = std::move(complete);
  onRewardedFailed = std::move(failed);
}

void AdsService::ShowRewardedAd(const std::string& placementName) {
  if (!peers.mediation.IsRewardedVideoAvailable()) return;
  isRewardShow = true;
  peers.mediation.ShowRewardedVideo(placementName);
}

void AdsService::RewardedVideoAdRewardedEvent(const outside::AdPlacement&) {
  // Called through a copy: the reward may lead its receiver to store new callbacks at once.
  const engine::Callback<> complete = onRewardedComplete;
  complete();
  RunRewardShowReset();
}

void AdsService::RewardedVideoAdClosedEvent() { RunRewardShowReset(); }

// onRewardedFailed is the caller's to keep; a failed show only ends the flag.
void AdsService::RewardedVideoAdShowFailedEvent(const outside::AdError&) { RunRewardShowReset(); }

void AdsService::RunRewardShowReset() {
  if (GameServices* registry = gameServices.Get()) registry->StartRoutine(WaitAndChangeRewardShow(life));
}

// Every start runs its own sequence; a rewarded and closed video runs two, and each clears the flag
// when its second is over.
engine::Routine AdsService::WaitAndChangeRewardShow(engine::LifeTokenPtr guard) {
  co_await engine::Seconds(RewardShowResetSeconds);
  if (guard->alive) isRewardShow = false;
}

// ------------------------------------------------------------------ banners

void AdsService::ShowBannerAds() {
  peers.mediation.LoadBanner(outside::BannerSize::Standard, outside::BannerPosition::Bottom);
  peers.mediation.DisplayBanner();
  isBannerShow = true;
}

void AdsService::ShowMRECAd() {
  peers.mediation.LoadBanner(outside::BannerSize::MediumRectangle, outside::BannerPosition::Top);
  peers.mediation.DisplayBanner();
  isBannerShow = true;
}

// The SDK holds one banner at a time, so either hide removes whichever banner is up.
void AdsService::HideBannerAds() {
  peers.mediation.DestroyBanner();
  isBannerShow = false;
}

void AdsService::HideMRECAds() { HideBannerAds(); }

}  // namespace Services
