// The ad mediation SDK as the game uses it: interstitials, rewarded videos and banners from several
// ad networks behind one interface. Every answer comes as an event on the main thread, in a later
// frame step than the call that caused it (never from inside the call). Loads and shows are requests:
// whether an ad is there is told by the ready / available queries and the events.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "outside/ads/ad_types.h"

namespace outside {

// A rewarded-video placement: the name the game passed and the reward configured for it.
struct AdPlacement {
  std::string name;
  std::string rewardName;
  int rewardAmount = 0;
};

struct MediationEvents {
  engine::Event<> initializationCompleted;
  // Raised for every impression of any format; the data may be absent.
  engine::Event<const std::optional<ImpressionData>&> impressionDataReady;

  engine::Event<> bannerLoaded;
  engine::Event<const AdError&> bannerLoadFailed;
  engine::Event<> bannerClicked;
  engine::Event<> bannerScreenPresented;  // the advertiser's page opened over the game
  engine::Event<> bannerScreenDismissed;
  engine::Event<> bannerLeftApplication;

  engine::Event<> interstitialReady;
  engine::Event<const AdError&> interstitialLoadFailed;
  engine::Event<> interstitialOpened;
  engine::Event<> interstitialClicked;
  engine::Event<> interstitialShowSucceeded;
  engine::Event<const AdError&> interstitialShowFailed;
  engine::Event<> interstitialClosed;

  engine::Event<> rewardedVideoOpened;
  engine::Event<> rewardedVideoClosed;
  engine::Event<> rewardedVideoAvailable;
  engine::Event<> rewardedVideoUnavailable;
  engine::Event<const AdError&> rewardedVideoShowFailed;
  engine::Event<const AdPlacement&> rewardedVideoRewarded;
  engine::Event<const AdPlacement&> rewardedVideoClicked;
};

class AdMediation {
 public:
  virtual ~AdMediation() = default;

  virtual void Init(const std::string& appKey, const std::vector<AdFormat>& formats) = 0;
  // Writes the integration diagnostic to the log (never the app key itself).
  virtual void CheckIntegration() = 0;
  virtual void SetConsent(bool consent) = 0;
  virtual void SetNetworkStateTracking(bool on) = 0;
  // On: the rewarded event reaches the game. Off: rewards go to the game's server only.
  virtual void SetClientSideCallbacks(bool on) = 0;
  virtual void SetAdapterDebug(bool on) = 0;
  // The game's application pause/resume, as the SDK must hear it.
  virtual void OnApplicationPause(bool paused) = 0;

  virtual void LoadInterstitial() = 0;
  virtual bool IsInterstitialReady() const = 0;
  virtual void ShowInterstitial(const std::string& placement) = 0;

  // Rewarded videos load by themselves once the SDK is initialised.
  virtual bool IsRewardedVideoAvailable() const = 0;
  virtual void ShowRewardedVideo(const std::string& placement) = 0;

  // One banner at a time: a new load replaces the banner there is.
  virtual void LoadBanner(BannerSize size, BannerPosition position) = 0;
  virtual void DisplayBanner() = 0;
  virtual void DestroyBanner() = 0;

  MediationEvents events;
};

// Does nothing and never has an ad: for tests and runs without ads.
class NullAdMediation final : public AdMediation {
 public:
  void Init(const std::string&, const std::vector<AdFormat>&) override {}
  void CheckIntegration() override {}
  void SetConsent(bool) override {}
  void SetNetworkStateTracking(bool) override {}
  void SetClientSideCallbacks(bool) override {}
  void SetAdapterDebug(bool) override {}
  void OnApplicationPause(bool) override {}
  void LoadInterstitial() override {}
  bool IsInterstitialReady() const override { return false; }
  void ShowInterstitial(const std::string&) override {}
  bool IsRewardedVideoAvailable() const override { return false; }
  void ShowRewardedVideo(const std::string&) override {}
  void LoadBanner(BannerSize, BannerPosition) override {}
  void DisplayBanner() override {}
  void DestroyBanner() override {}
};

}  // namespace outside
