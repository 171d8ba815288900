// The app-open ad stand-in. Initialisation answers after a moment with the adapters' status; a load
// answers after the configured latency, filled by the unit's own fill rate (AdsConfig lets a test make
// one unit fail and another succeed); a shown ad covers the game through AdScreen and raises opened,
// impression, paid, clicked and closed (or failed). Application-state notifications come from the
// engine's application-pause notification, except the pauses that an ad on screen causes itself.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/random.h"
#include "outside/ads/ad_screen.h"
#include "outside/ads/app_open.h"
#include "outside/config/ads_config.h"
#include "outside/main_thread.h"
#include "outside/network.h"

namespace outside {

class LocalAppOpenAds final : public AppOpenAds {
 public:
  LocalAppOpenAds(MainThreadQueue& queue, AdScreen& screen, Network& network, const AdsConfig& config,
                  std::uint64_t seed);

  void SetPauseAppInBackgroundOnIos(bool on) override { pauseOnIos = on; }
  void SetEventsOnMainThread(bool on) override;
  void SetRequestConfiguration(const AppOpenRequestSettings& c) override { requestConfiguration = c; }
  void Initialize(std::function<void(const AppOpenInitStatus*)> completion) override;
  void Load(const std::string& adUnitId, ScreenOrientation orientation, const AppOpenRequest& request,
            AppOpenLoadCompletion completion) override;

  // From the engine's application-pause notification (OutsideSystem).
  void OnApplicationPause(bool paused);

  int LoadCount() const { return loads; }
  bool IsInitialised() const { return initialised; }

 private:
  class Ad;

  MainThreadQueue& queue;
  AdScreen& screen;
  Network& network;
  const AdsConfig& config;
  engine::Random random;
  bool pauseOnIos = false;
  bool initialised = false;
  bool initialising = false;
  AppOpenRequestSettings requestConfiguration;
  int loads = 0;
};

}  // namespace outside
