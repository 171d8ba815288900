#include "outside/services.h"

#include <algorithm>
#include <filesystem>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/render_system.h"
#include "outside/ads/ad_overlay_draw.h"
#include "outside/ads/local_app_open.h"
#include "outside/ads/local_mediation.h"
#include "outside/analytics/local_analytics.h"
#include "outside/attribution/local_attribution.h"
#include "outside/remote/local_remote_config.h"

namespace outside {
namespace {

// Each stand-in draws from its own generator, so one service's use does not shift another's figures.
std::uint64_t StreamSeed(std::uint64_t seed, std::uint64_t stream) {
  std::uint64_t z = seed + 0x9e3779b97f4a7c15ull * (stream + 1);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

std::string InDir(const std::string& dir, const char* name) {
  return dir.empty() ? std::string() : (std::filesystem::path(dir) / name).string();
}

}  // namespace

Services* Services::Create(engine::World& world, const Options& options, std::string& error) {
  OutsideSystem& system = world.GetSystem<OutsideSystem>();
  PUTAWAY_ASSERT(!system.services, "the outside services are made once per world; use Services::Find");
  const std::string assets = options.assetsDir.empty() ? std::string(PUTAWAY_DEFAULT_ASSETS) : options.assetsDir;
  BuildSettings build;
  const std::string buildPath =
      options.buildSettingsPath.empty() ? assets + "/config/build.json" : options.buildSettingsPath;
  if (!LoadBuildSettings(buildPath, build, error)) return nullptr;
  AdsConfig ads;
  if (options.adsConfig) {
    ads = *options.adsConfig;
  } else {
    const std::string adsPath = options.adsConfigPath.empty() ? assets + "/config/ads.json" : options.adsConfigPath;
    if (!LoadAdsConfig(adsPath, ads, error)) return nullptr;
  }
  Options resolved = options;
  if (resolved.remoteConfigPath.empty()) resolved.remoteConfigPath = assets + "/config/remote.json";
  system.services.reset(new Services(world, resolved, std::move(build), std::move(ads)));
  AdScreen& screen = system.services->screen;
  system.drawLayer = world.GetSystem<engine::RenderSystem>().AddLayer(1000, [&screen](engine::Canvas& canvas) {
    screen.SetScreenSize({static_cast<float>(canvas.Width()), static_cast<float>(canvas.Height())});
    DrawAdOverlay(screen.Layout(), canvas);
  });
  if (options.offline) engine::Log::Info("outside services: offline");
  return system.services.get();
}

Services* Services::Find(engine::World& world) {
  OutsideSystem* system = world.FindSystem<OutsideSystem>();
  return system ? system->Get() : nullptr;
}

Services::Services(engine::World& world, const Options& o, BuildSettings buildSettings, AdsConfig adsConfig)
    : world(world), build(std::move(buildSettings)), ads(std::move(adsConfig)), network(!o.offline), screen(world) {
  const UtcNowFn now = o.utcNow ? o.utcNow : UtcNowFn(SystemUtcNow);
  mediation = std::make_unique<LocalAdMediation>(queue, screen, network, ads, StreamSeed(o.seed, 1));
  appOpen = std::make_unique<LocalAppOpenAds>(queue, screen, network, ads, StreamSeed(o.seed, 2));
  analytics = std::make_unique<LocalAnalytics>(queue, InDir(o.dataDir, "analytics.jsonl"), now, o.analyticsCheckSeconds);
  attribution = std::make_unique<LocalAttribution>(InDir(o.dataDir, "attribution.jsonl"), now);
  remote = std::make_unique<LocalRemoteConfig>(queue, network, o.remoteConfigPath, InDir(o.dataDir, "remote_config.json"),
                                               now, o.remoteFetchSeconds);
}

Services::~Services() = default;

AdMediation& Services::Mediation() { return *mediation; }
AppOpenAds& Services::AppOpen() { return *appOpen; }
Analytics& Services::GetAnalytics() { return *analytics; }
Attribution& Services::GetAttribution() { return *attribution; }
RemoteConfig& Services::Remote() { return *remote; }

void Services::Pump(double realDt) {
  if (auto* render = world.FindSystem<engine::RenderSystem>()) screen.SetScreenSize(render->ScreenSize());
  queue.Pump(realDt, [&] {
    screen.Advance(realDt);
    mediation->Advance(realDt);
  });
}

// ------------------------------------------------------------------ the frame loop's side

OutsideSystem::OutsideSystem(engine::World& world) : System(world, engine::SystemOrder::Overlay) {}

// The render layer is not removed here: the world destroys its systems together, and no frame is
// drawn in between.
OutsideSystem::~OutsideSystem() = default;

// A press on an ad is the ad's: it is claimed before the interface and the level look at it (this
// system runs first, SystemOrder::Overlay); the pointer state still shows it to idle timers.
void OutsideSystem::TakePress() {
  engine::PointerInput& input = world.Input();
  const engine::PointerState& pointer = input.State();
  if (pointer.pressed && services->screen.Press(pointer.position)) input.Claim(engine::PressOwner::Overlay);
}

void OutsideSystem::BeginFrame() {
  if (services) TakePress();
}

void OutsideSystem::EndFrame() {
  if (services) services->Pump(world.GetTime().unscaledDeltaTime);
}

void OutsideSystem::PausedFrame(float realDt) {
  // While the application is in the background nothing of it runs; answers wait for its return. While
  // an ad covers the game, the ad is the foreground: it counts down and takes the pointer.
  if (!services || !services->screen.IsCovering()) return;
  world.Input().BeginFrame();
  TakePress();
  services->Pump(std::min(realDt, world.GetTime().maximumDeltaTime));
}

void OutsideSystem::OnApplicationPause(bool paused) {
  // An ad covering the game is not the application leaving the foreground.
  if (services && !services->screen.IsRaisingPause()) services->appOpen->OnApplicationPause(paused);
}

}  // namespace outside
