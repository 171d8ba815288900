// The outside services of one run: the build settings and one local stand-in per service, sharing the
// main-thread queue, the network state and the ad screen. They belong to the world (OutsideSystem), so
// they live exactly as long as the frame loop that drives them.
//
// What the application does: Services::Create(world, options) once after the world exists (a config
// error comes back as one message: file, place, reason), and nothing per frame: the system pumps the
// queue at the end of every frame and in every paused frame, hears the application pause, claims
// pointer presses on the ads before anything else sees them, and draws the ads in a render layer
// above everything (order 1000).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/system.h"
#include "outside/ads/ad_screen.h"
#include "outside/ads/app_open.h"
#include "outside/ads/mediation.h"
#include "outside/analytics/analytics.h"
#include "outside/attribution/attribution.h"
#include "outside/config/ads_config.h"
#include "outside/config/build_settings.h"
#include "outside/main_thread.h"
#include "outside/network.h"
#include "outside/remote/remote_config.h"
#include "outside/wall_clock.h"

namespace engine {
class World;
}

namespace outside {

class LocalAdMediation;
class LocalAppOpenAds;
class LocalAnalytics;
class LocalAttribution;
class LocalRemoteConfig;

struct Options {
  std::string assetsDir;          // empty: the build's assets directory
  std::string dataDir;            // analytics.jsonl, attribution.jsonl, remote_config.json
  std::string remoteConfigPath;   // --remote-config; empty: <assets>/config/remote.json
  std::string adsConfigPath;      // empty: <assets>/config/ads.json
  std::string buildSettingsPath;  // empty: <assets>/config/build.json
  std::optional<AdsConfig> adsConfig;  // used instead of the file when set (tests)
  bool offline = false;           // --offline: no network for any service
  std::uint64_t seed = 1;         // --seed: fills, networks and revenue repeat for a seed
  UtcNowFn utcNow;                // empty: the system clock
  double analyticsCheckSeconds = 0.3;
  double remoteFetchSeconds = 0.8;
};

class Services {
 public:
  // Makes the world's services; returns null with `error` set when a config file is bad.
  static Services* Create(engine::World& world, const Options& options, std::string& error);
  // The world's services, or null when none were made.
  static Services* Find(engine::World& world);

  ~Services();
  Services(const Services&) = delete;
  Services& operator=(const Services&) = delete;

  const BuildSettings& Build() const { return build; }
  const AdsConfig& AdsBehaviour() const { return ads; }
  AdMediation& Mediation();
  AppOpenAds& AppOpen();
  Analytics& GetAnalytics();
  Attribution& GetAttribution();
  RemoteConfig& Remote();
  Network& GetNetwork() { return network; }
  AdScreen& Screen() { return screen; }
  MainThreadQueue& Queue() { return queue; }

  // The frame step (OutsideSystem calls it): the ad screen, the banner refresh, then the queue.
  void Pump(double realDt);

 private:
  friend class OutsideSystem;
  Services(engine::World& world, const Options& options, BuildSettings build, AdsConfig ads);

  engine::World& world;
  BuildSettings build;
  AdsConfig ads;
  MainThreadQueue queue;
  Network network;
  AdScreen screen;
  std::unique_ptr<LocalAdMediation> mediation;
  std::unique_ptr<LocalAppOpenAds> appOpen;
  std::unique_ptr<LocalAnalytics> analytics;
  std::unique_ptr<LocalAttribution> attribution;
  std::unique_ptr<LocalRemoteConfig> remote;
};

// Drives the services from the frame loop; owns them.
class OutsideSystem final : public engine::System {
 public:
  explicit OutsideSystem(engine::World& world);
  ~OutsideSystem() override;

  void BeginFrame() override;
  void EndFrame() override;
  void PausedFrame(float realDt) override;
  void OnApplicationPause(bool paused) override;

  Services* Get() const { return services.get(); }

 private:
  friend class Services;
  void TakePress();
  std::unique_ptr<Services> services;
  int drawLayer = 0;
};

}  // namespace outside
