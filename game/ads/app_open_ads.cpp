// The app-open half of the ad scheduler: the second SDK, its three ad-unit tiers, the 4-hour
// freshness of the held ad and the banner that makes way for it.
#include <string>

#include "engine/core/log.h"
#include "game/ads/ads_service.h"
#include "game/ads/revenue_text.h"
#include "game/shell/game_services.h"

namespace Services {

void AdsService::OpenAdsInitialize() {
  peers.appOpen.Initialize([this, guard = life](const outside::AppOpenInitStatus* status) {
    if (!guard->alive || !status) return;
    LoadAOA();
    // Initialised again (the SDK allows it), the game still hears each state change once.
    appStateEvents.Clear();
    appStateEvents.Add(peers.appOpen.appStateChanged, [this](outside::AppState state) { OnAppStateChanged(state); });
    if (GameServices* registry = gameServices.Get())
      registryEvents.Add(registry->OnDestroyAction, [this] { DetachAppStateListener(); });
  });
}

void AdsService::DetachAppStateListener() { appStateEvents.Clear(); }

void AdsService::OnAppStateChanged(outside::AppState state) {
  engine::Log::Info(std::string("App State is ") + outside::AppStateName(state));
  if (state == outside::AppState::Foreground) ShowAdIfAvailable();
}

void AdsService::LoadAppOpenAd() { LoadAOA(); }

void AdsService::LoadAOA() {
  if (appOpenAd) {
    appOpenAd->Destroy();
    appOpenAd.reset();
  }
  isOpenAdRequesting = true;
  engine::Log::Info("Start request Open App Ads Tier " + std::to_string(tierIndex));
  peers.appOpen.Load(peers.build.AppOpenAdUnit(tierIndex), outside::ScreenOrientation::LandscapeLeft,
                     outside::AppOpenRequest{},
                     [this, guard = life](std::shared_ptr<outside::AppOpenAd> ad, const outside::AdError* error) {
                       if (guard->alive) OnAppOpenAdLoaded(std::move(ad), error);
                     });
}

void AdsService::OnAppOpenAdLoaded(std::shared_ptr<outside::AppOpenAd> ad, const outside::AdError* error) {
  isOpenAdRequesting = false;
  if (error || !ad) {
    const std::string reason = error ? error->message : "no ad was given";
    engine::Log::Info("Failed to load the ad. (reason: " + reason + "), tier " + std::to_string(tierIndex));
    tierIndex += 1;
    if (tierIndex > 3) {
      // The walk through the tiers ends here until the next foreground, close or failure.
      tierIndex = 1;
      return;
    }
    LoadAOA();
    return;
  }
  appOpenAd = std::move(ad);
  tierIndex = 1;
  appOpenAdLoadTime = engine::Clock::UtcNow();
  if (!showFirstOpen) {
    ShowAdIfAvailable();
    showFirstOpen = true;
  }
}

void AdsService::ShowAdIfAvailable() {
  if (isShowingAd || isInterstitialShow || isRewardShow) return;
  const bool fresh = appOpenAdLoadTime && engine::Clock::UtcNow() - *appOpenAdLoadTime < AppOpenAdFreshness;
  if (appOpenAd && fresh && !isOpenAdRequesting) {
    SubscribeAppOpenAdEvents(appOpenAd);
    isBannerShowWhenShowOpenAds = isBannerShow;
    if (isBannerShow) HideBannerAds();
    appOpenAd->Show();
    return;
  }
  LoadAOA();
}

void AdsService::SubscribeAppOpenAdEvents(const std::shared_ptr<outside::AppOpenAd>& ad) {
  // Only the ad about to show is listened to, and only once, however often a show is asked for.
  appOpenAdEvents.Clear();
  appOpenAdEvents.Add(ad, ad->paid, [this](const outside::PaidValue& value) { HandlePaidEvent(value); });
  appOpenAdEvents.Add(ad, ad->impressionRecorded, [this] { HandleAdDidRecordImpression(); });
  appOpenAdEvents.Add(ad, ad->fullScreenOpened, [this] { HandleAdFullScreenContentOpened(); });
  appOpenAdEvents.Add(ad, ad->fullScreenClosed, [this] { HandleAdFullScreenContentClosed(); });
  appOpenAdEvents.Add(ad, ad->fullScreenFailed,
                      [this](const outside::AdError& error) { HandleAdFullScreenContentFailed(error); });
}

// App-open revenue goes to neither peer; it is only written to the log.
void AdsService::HandlePaidEvent(const outside::PaidValue& value) {
  engine::Log::Write(engine::LogLevel::Debug, "Received paid event. (currency: " + value.currencyCode +
                                                  ", value: " + RevenueText(value.value));
}

void AdsService::HandleAdDidRecordImpression() { engine::Log::Info("Recorded ad impression"); }

void AdsService::HandleAdFullScreenContentOpened() { isShowingAd = true; }

void AdsService::HandleAdFullScreenContentClosed() {
  isShowingAd = false;
  LoadAOA();
  if (isBannerShowWhenShowOpenAds) ShowBannerAds();
}

void AdsService::HandleAdFullScreenContentFailed(const outside::AdError&) {
  LoadAOA();
  if (isBannerShowWhenShowOpenAds) ShowBannerAds();
}

}  // namespace Services
