// The ad mediation stand-in. It behaves like the real SDK where the game can tell: initialisation
// takes a moment and needs a well-formed app key; a load answers after the configured latency and is
// filled by the seeded fill rate (no internet: it fails); rewarded videos load by themselves and are
// asked for again after a miss; a shown ad covers the game (AdScreen) and raises its events as it
// opens, is pressed, finishes or is closed; every impression carries impression data. Calls only post
// work to the main-thread queue; the work runs, and raises its events, in a later frame step.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/core/random.h"
#include "outside/ads/ad_screen.h"
#include "outside/ads/impressions.h"
#include "outside/ads/mediation.h"
#include "outside/config/ads_config.h"
#include "outside/main_thread.h"
#include "outside/network.h"

namespace outside {

class LocalAdMediation final : public AdMediation {
 public:
  LocalAdMediation(MainThreadQueue& queue, AdScreen& screen, Network& network, const AdsConfig& config,
                   std::uint64_t seed);
  ~LocalAdMediation() override;

  void Init(const std::string& appKey, const std::vector<AdFormat>& formats) override;
  void CheckIntegration() override;
  void SetConsent(bool consent) override;
  void SetNetworkStateTracking(bool on) override { tracking = on; }
  void SetClientSideCallbacks(bool on) override { clientSideCallbacks = on; }
  void SetAdapterDebug(bool on) override { adapterDebug = on; }
  void OnApplicationPause(bool paused) override { appPaused = paused; }

  void LoadInterstitial() override;
  bool IsInterstitialReady() const override { return interstitial.state == Slot::Ready; }
  void ShowInterstitial(const std::string& placement) override;

  bool IsRewardedVideoAvailable() const override { return rewarded.state == Slot::Ready; }
  void ShowRewardedVideo(const std::string& placement) override;

  void LoadBanner(BannerSize size, BannerPosition position) override;
  void DisplayBanner() override;
  void DestroyBanner() override;

  // The services' frame step: banner refresh runs on real time, standing still while the game is paused.
  void Advance(double realDt);

  bool IsInitialised() const { return init == InitState::Done; }
  bool HasConsent() const { return consent; }
  bool IsBannerOnScreen() const { return banner && banner->onScreen; }

 private:
  enum class InitState { NotStarted, Pending, Done, Failed };
  struct Slot {
    enum State { Empty, Loading, Ready } state = Empty;
    int network = 0;
    std::uint64_t generation = 0;  // answers to an older request are dropped
  };
  struct Banner {
    BannerSize size;
    BannerPosition position;
    enum State { Loading, Loaded, Failed } state = Loading;
    bool displayRequested = false;
    bool onScreen = false;
    int network = 0;
    double shownSeconds = 0;
    std::uint64_t id = 0;
  };

  bool FormatReady(AdFormat format) const;
  std::optional<AdError> LoadRefusal(AdFormat format) const;
  void AdapterLine(int network, const char* format, const char* what) const;
  void FinishInterstitialLoad(std::uint64_t generation);
  void RequestRewardedVideo();
  void FinishRewardedLoad(std::uint64_t generation);
  void SetRewardedAvailable(bool available);
  void PresentInterstitial(const std::string& placement);
  void PresentRewarded(const std::string& placement);
  void FinishBannerLoad(std::uint64_t id);
  void PutBannerOnScreen();
  void OpenAdvertiserPage();
  void OnNetworkChanged(bool reachable);

  MainThreadQueue& queue;
  AdScreen& screen;
  Network& network;
  const AdsConfig& config;
  engine::Random random;
  ImpressionMaker impressions;
  engine::Event<bool>::ListenerId networkListener = 0;

  InitState init = InitState::NotStarted;
  std::vector<AdFormat> formats;
  bool consent = false;
  bool tracking = false;
  bool clientSideCallbacks = false;
  bool adapterDebug = false;
  bool appPaused = false;

  Slot interstitial;
  Slot rewarded;
  bool rewardedAvailable = false;  // as last reported to the game
  std::optional<Banner> banner;
  std::uint64_t nextBannerId = 1;
};

}  // namespace outside
