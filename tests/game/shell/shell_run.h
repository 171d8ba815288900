// One run of the real game from its boot scene for the shell tests: the game's assets and scenes, a
// data directory of the test's own, the outside stand-ins with quick ads, the wall clock held still.
// A test may end a run and start another on the same data directory, as a player reopening the game.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/audio/audio_device.h"
#include "engine/core/world.h"
#include "engine/platform/clock.h"
#include "engine/platform/platform.h"
#include "engine/prefs/preference_store.h"
#include "engine/render/render_system.h"
#include "engine/scene/assets.h"
#include "engine/scene/scene_loader.h"
#include "game/shell/constanst.h"
#include "game/shell/game_services.h"
#include "outside/services.h"

namespace shell_test {

inline outside::AdsConfig QuickAds(double appOpenFill = 0.0) {
  outside::AdsConfig c;
  c.initLatencySeconds = 0.1;
  c.interstitial = {0.5, 1.0, 3.0, 1.0};
  c.rewardedVideo = {0.5, 1.0, 5.0, 0.0};
  c.banner = {0.2, 1.0, 0.0, 0.0};
  // No app-open ad unless a test asks: one would cover the boot scene and hold its clock.
  c.appOpen = {0.3, appOpenFill, 2.0, 0.5};
  c.rewardedRetrySeconds = 1.0;
  c.bannerRefreshSeconds = 100.0;
  c.networks = {{"Test Network", "Bidding", 6.0, 12.0, 0.6, true}};
  return c;
}

class ShellRun {
 public:
  static constexpr double kStep = 1.0 / 60.0;

  explicit ShellRun(const std::filesystem::path& dataDir, outside::AdsConfig ads = QuickAds())
      : platform(dataDir), store(dataDir), world(std::make_unique<engine::World>()), loader(PUTAWAY_DEFAULT_ASSETS) {
    engine::Platform::SetMain(&platform);
    engine::PreferenceStore::SetMain(&store);
    engine::AudioDevice::Open("dummy");
    engine::AssetStore::Instance().SetRoot(PUTAWAY_DEFAULT_ASSETS);
    engine::RegisterTemplateAssets();
    EXPECT_EQ(loader.LoadIndex(), "");
    loader.Attach(*world);
    world->GetSystem<engine::RenderSystem>().SetScreenSize({1280, 720});
    world->sceneLoadFailed.AddListener([this](const std::string& e) { loadFailure = e; });
    outside::Options o;
    o.dataDir = dataDir.string();
    o.adsConfig = ads;
    o.utcNow = [] { return engine::Clock::UtcNow(); };
    std::string error;
    outsideServices = outside::Services::Create(*world, o, error);
    EXPECT_NE(outsideServices, nullptr) << error;
  }
  ~ShellRun() {
    world.reset();
    store.Flush();
    engine::PreferenceStore::SetMain(nullptr);
    engine::Platform::SetMain(nullptr);
  }
  ShellRun(const ShellRun&) = delete;
  ShellRun& operator=(const ShellRun&) = delete;

  void Boot(const std::string& scene = Constanst::EntryScene) { ASSERT_EQ(world->LoadSceneNow(scene), ""); }
  void Frame() { world->Frame(kStep); }
  void Run(double seconds) {
    const long frames = std::lround(seconds / kStep);
    for (long i = 0; i < frames; ++i) world->Frame(kStep);
  }
  // Frames until `scene` is open (at most `limit` seconds); returns the seconds it took.
  double RunUntilScene(const std::string& scene, double limit = 30) {
    double t = 0;
    for (; t < limit && world->ActiveSceneName() != scene; t += kStep) Frame();
    return t;
  }
  const std::string& Scene() const { return world->ActiveSceneName(); }

  template <class C>
  C* Find() {
    C* found = nullptr;
    world->ForEachObject([&](engine::SceneObject& o) {
      if (!found)
        if (C* c = o.GetComponent<C>()) found = c;
    });
    return found;
  }
  Services::GameServices* Registry() {
    engine::SceneObject* o = world->FindWithTag(Constanst::ServicesTag);
    return o ? o->GetComponent<Services::GameServices>() : nullptr;
  }
  std::optional<outside::FullScreenKind> Covering() { return outsideServices->Screen().CoveringKind(); }

  engine::Platform platform;
  engine::PreferenceStore store;
  std::unique_ptr<engine::World> world;
  engine::SceneLoader loader;
  outside::Services* outsideServices = nullptr;
  std::string loadFailure;
};

}  // namespace shell_test
