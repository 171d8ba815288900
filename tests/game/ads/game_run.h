// One run of the game for the advertising and telemetry tests: a data directory of the test's own,
// the platform and preference store installed as the run's, a world with the outside stand-ins
// (quick ads that always fill unless a test says otherwise) and the service registry. A test may end
// a run and start another on the same data directory, as a player closing and reopening the game.
// The wall clock is held still; tests move it where the rules care about the time.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/clock.h"
#include "engine/platform/platform.h"
#include "engine/prefs/preference_store.h"
#include "game/shell/game_services.h"
#include "outside/ads/local_app_open.h"
#include "outside/ads/local_mediation.h"
#include "outside/services.h"
#include "tests/support/quick_ads.h"
#include "tests/support/temp_dir.h"

namespace game_test {

using Json = nlohmann::ordered_json;

// The shared quick ads, with the banner kept on one ad for a whole run and the defaults' landing page
// and reward name, which the whole-run checks count on.
inline outside::AdsConfig QuickAds() {
  outside::AdsConfig c = test_support::QuickAds();
  c.bannerRefreshSeconds = 100.0;
  c.landingPageSeconds = outside::AdsConfig{}.landingPageSeconds;
  c.rewardName = outside::AdsConfig{}.rewardName;
  return c;
}

struct RunOptions {
  bool offline = false;
  std::string remoteConfigPath;            // empty: the game's assets/config/remote.json
  outside::AdsConfig ads = QuickAds();
  std::optional<std::filesystem::path> outsideDataDir;  // where the stand-ins keep their records
};

class GameRun {
 public:
  GameRun(const std::filesystem::path& dataDir, const RunOptions& options)
      : platform(dataDir), store(dataDir), world(std::make_unique<engine::World>()) {
    engine::Platform::SetMain(&platform);
    engine::PreferenceStore::SetMain(&store);
    platform.SetInternetReachable(!options.offline);
    outside::Options o;
    o.dataDir = (options.outsideDataDir ? *options.outsideDataDir : dataDir).string();
    o.remoteConfigPath = options.remoteConfigPath;
    o.adsConfig = options.ads;
    o.offline = options.offline;
    o.utcNow = [] { return engine::Clock::UtcNow(); };
    std::string error;
    outsideServices = outside::Services::Create(*world, o, error);
    EXPECT_NE(outsideServices, nullptr) << error;
    registry = &Services::CreateGameServices(*world);
  }
  ~GameRun() {
    world.reset();
    store.Flush();
    engine::PreferenceStore::SetMain(nullptr);
    engine::Platform::SetMain(nullptr);
  }
  GameRun(const GameRun&) = delete;
  GameRun& operator=(const GameRun&) = delete;

  static constexpr double kStep = 1.0 / 60.0;
  void Frame() { world->Frame(kStep); }
  void Run(double seconds) {
    const long frames = std::lround(seconds / kStep);
    for (long i = 0; i < frames; ++i) world->Frame(kStep);
  }
  // Frames until no full-screen ad covers the game (at most `limit` seconds).
  void RunWhileCovered(double limit = 30.0) {
    for (double t = 0; t < limit && outsideServices->Screen().IsCovering(); t += kStep) Frame();
  }
  // A press and its release on a screen point, one frame each.
  void Tap(engine::Vec2 point) {
    world->Input().Push({engine::PointerEvent::Kind::Down, point});
    Frame();
    world->Input().Push({engine::PointerEvent::Kind::Up, point});
    Frame();
  }
  // The application goes to the background and comes back.
  void LeaveAndReturn() {
    world->SetApplicationPaused(true);
    Run(0.1);
    world->SetApplicationPaused(false);
    Frame();
  }

  outside::Services& Outside() { return *outsideServices; }
  outside::LocalAdMediation& Mediation() { return static_cast<outside::LocalAdMediation&>(outsideServices->Mediation()); }
  outside::LocalAppOpenAds& AppOpen() { return static_cast<outside::LocalAppOpenAds&>(outsideServices->AppOpen()); }
  std::optional<outside::FullScreenKind> Covering() { return outsideServices->Screen().CoveringKind(); }

  engine::Platform platform;
  engine::PreferenceStore store;
  std::unique_ptr<engine::World> world;
  outside::Services* outsideServices = nullptr;
  Services::GameServices* registry = nullptr;
};

// The records of a JSON-lines file, optionally only those whose `field` is `value`.
inline std::vector<Json> ReadRecords(const std::filesystem::path& path, const char* field = nullptr,
                                     const std::string& value = {}) {
  std::vector<Json> records;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    Json record = Json::parse(line);
    if (!field || (record.contains(field) && record[field] == value)) records.push_back(std::move(record));
  }
  return records;
}

// An analytics record's parameters as written, without its time stamp.
inline std::string ParametersOf(const Json& record) { return record["parameters"].dump(); }

class GameRunTest : public testing::Test {
 protected:
  void SetUp() override { engine::Clock::Fix(engine::MakeUtcTime(2026, 12, 23, 11, 59, 0)); }
  void TearDown() override {
    run.reset();
    engine::Clock::Release();
  }

  GameRun& Start(const RunOptions& options = {}) {
    run.reset();
    run = std::make_unique<GameRun>(dir.Path(), options);
    return *run;
  }
  void End() { run.reset(); }
  std::filesystem::path Analytics() const { return dir / "analytics.jsonl"; }
  std::filesystem::path Attribution() const { return dir / "attribution.jsonl"; }
  std::filesystem::path WriteFile(const std::string& name, const std::string& text) const {
    test_support::WriteFile(dir / name, text);
    return dir / name;
  }
  static void SetClock(int hour, int minute, int second, std::chrono::milliseconds extra = {}) {
    engine::Clock::Fix(engine::MakeUtcTime(2026, 12, 23, hour, minute, second) + extra);
  }

  engine::LogCapture log;
  test_support::TempDir dir;
  std::unique_ptr<GameRun> run;
};

}  // namespace game_test
