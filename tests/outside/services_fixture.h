// Shared set-up for the outside services' tests: a world with the services, a fresh data directory,
// a clock held still, quick and fully filled ads, and frames at 60 per second.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "outside/services.h"
#include "support/process_temp.h"
#include "support/quick_ads.h"

namespace outside_test {

using test_support::QuickAds;

inline outside::UtcTimePoint Utc(int y, unsigned m, unsigned d, int h = 0, int min = 0, int s = 0) {
  using namespace std::chrono;
  return sys_days{year{y} / month{m} / day{d}} + hours{h} + minutes{min} + seconds{s};
}

// Counts the game's own frames (per-frame hooks), which stop while an ad covers the game.
class FrameCounter : public engine::Component {
 public:
  void OnUpdate() override { ++frames; }
  int frames = 0;
};

class ServicesTest : public testing::Test {
 protected:
  void SetUp() override {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : name)
      if (c == '/') c = '_';
    dataDir = std::filesystem::path(test_support::ProcessTempDir()) / ("outside_" + name);
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
  }
  void TearDown() override { std::filesystem::remove_all(dataDir); }

  outside::Options Defaults() {
    outside::Options o;
    o.dataDir = dataDir.string();
    o.adsConfig = QuickAds();
    o.utcNow = [this] { return now; };
    return o;
  }
  outside::Services& Make() { return Make(Defaults()); }
  outside::Services& Make(const outside::Options& options) {
    std::string error;
    services = outside::Services::Create(world, options, error);
    EXPECT_NE(services, nullptr) << error;
    return *services;
  }

  static constexpr double kStep = 1.0 / 60.0;
  void Frame() { world.Frame(kStep); }
  void Run(double seconds) {
    const long frames = std::lround(seconds / kStep);
    for (long i = 0; i < frames; ++i) world.Frame(kStep);
  }
  // A press at a screen point in one frame and its release in the next.
  void Tap(engine::Vec2 point) {
    world.Input().Push({engine::PointerEvent::Kind::Down, point});
    Frame();
    world.Input().Push({engine::PointerEvent::Kind::Up, point});
    Frame();
  }
  static engine::Vec2 Centre(const engine::ScreenRect& r) { return {r.x + r.w / 2, r.y + r.h / 2}; }

  engine::LogCapture log;
  engine::World world;
  outside::Services* services = nullptr;
  std::filesystem::path dataDir;
  outside::UtcTimePoint now = Utc(2026, 12, 23, 12, 0, 0);
};

}  // namespace outside_test
