// The two remote advertising settings: which path delivers them, in which order, what is stored for
// the next run, and how they reach the ad scheduler.
#include <gtest/gtest.h>

#include "game/ads/ads_service.h"
#include "game/telemetry/telemetry_service.h"
#include "outside/remote/local_remote_config.h"
#include "tests/game/ads/game_run.h"

using namespace std::chrono_literals;
using game_test::GameRun;

namespace {

// A test may play several runs on one data directory: EndRun closes one and StartTelemetry opens
// the next, which then sees the preferences the earlier run stored.
class RemoteSettingsTest : public game_test::GameRunTest {
 protected:
  // The telemetry service wired the way the boot scene wires it: listeners recorded, the gap and the
  // flag handed on to the ad scheduler.
  TelemetryService& StartTelemetry(const game_test::RunOptions& options = {}) {
    GameRun& r = Start(options);
    // A second run in the same test must not be compared with the deliveries of the first.
    delivered.clear();
    telemetry = std::make_unique<TelemetryService>([this] { delivered.push_back("success"); });
    // Built before the listeners are set, because they call through this pointer as soon as a
    // value arrives.
    ads = std::make_unique<Services::AdsService>(*r.registry);
    telemetry->OnLimitTimeAdsChanged = [this](int time) {
      delivered.push_back("gap " + std::to_string(time));
      ads->SetLimitTimeShowAds(time);
    };
    telemetry->OnShowAppOpenAdChange = [this](bool on) {
      delivered.push_back(std::string("flag ") + (on ? "true" : "false"));
      ads->OnShowAppOpenAdChange(on);
    };
    return *telemetry;
  }
  // Drops the services before the run they were built on; the scheduler was made from that run's
  // registry. The stored preferences stay for the next run.
  void EndRun() {
    ads.reset();
    telemetry.reset();
    End();
  }
  // Same order as EndRun. Resetting an empty pointer does nothing, so this also suits a test that
  // has already dropped its services.
  void TearDown() override {
    ads.reset();
    telemetry.reset();
    GameRunTest::TearDown();
  }
  // The text is written as it is, not checked, so a test can also serve something that is not
  // JSON.
  game_test::RunOptions Online(const std::string& serverJson) {
    game_test::RunOptions options;
    options.remoteConfigPath = WriteFile("server.json", serverJson).string();
    return options;
  }
  static game_test::RunOptions Offline() {
    game_test::RunOptions options;
    options.offline = true;
    return options;
  }
  using Lines = std::vector<std::string>;

  // What the listeners received in the current run, in order: "gap N", "flag true" or "flag
  // false", and "success" for the constructor's callback.
  std::vector<std::string> delivered;
  std::unique_ptr<TelemetryService> telemetry;
  std::unique_ptr<Services::AdsService> ads;
};

TEST_F(RemoteSettingsTest, FirstRunOfflineDeliversTheDefaultsAndStoresNothing) {
  StartTelemetry(Offline());
  EXPECT_TRUE(delivered.empty());  // never inside the construction: the listeners are set after it
  run->Run(1.0);
  // Values that do not come from a fetch arrive flag first, then gap. Nothing is stored yet, so
  // they are the defaults, off and 70.
  EXPECT_EQ(delivered, (Lines{"flag false", "gap 70", "success"}));
  // Defaults are delivered but not saved; a saved one would look like a fetched value to the next
  // run.
  EXPECT_FALSE(run->store.HasKey("saoa"));
  EXPECT_FALSE(run->store.HasKey("lta"));
  EXPECT_EQ(ads->LimitTimeShowAds(), 70);
  EXPECT_FALSE(log.Contains("Check time ads"));
}

TEST_F(RemoteSettingsTest, FreshValuesAreAppliedStoredAndDeliveredGapFirstThenTheNextRunOfflineDeliversThem) {
  StartTelemetry(Online(R"({"limited_time_ads": 45, "show_app_open_ad": true})"));
  run->Run(2.0);
  // A successful fetch delivers the gap first, the reverse of the stored path, so the order alone
  // tells which path ran.
  EXPECT_EQ(delivered, (Lines{"gap 45", "flag true", "success"}));
  EXPECT_TRUE(log.Contains("Check time ads 45"));
  EXPECT_EQ(run->store.GetInt("lta"), 45);
  EXPECT_EQ(run->store.GetInt("saoa"), 1);
  EXPECT_EQ(ads->LimitTimeShowAds(), 45);
  EXPECT_EQ(telemetry->LmtTimeAds(), 45);
  EXPECT_TRUE(telemetry->IsShowAppOpenAd());
  run->Run(5.0);
  EXPECT_EQ(delivered.size(), 3u);  // once per run

  EndRun();
  StartTelemetry(Offline());
  run->Run(1.0);
  // The second run has no network, so 45 and true can only come from the preferences; the flag
  // leads again.
  EXPECT_EQ(delivered, (Lines{"flag true", "gap 45", "success"}));
  EXPECT_EQ(ads->LimitTimeShowAds(), 45);
}

TEST_F(RemoteSettingsTest, FailedFetchDeliversTheValuesOfTheLastGoodOne) {
  {
    // This run has no telemetry service; it only plants the values an earlier good fetch would
    // have left.
    GameRun& r = Start();
    r.store.SetInt("lta", 30);
    r.store.SetInt("saoa", 1);
    End();
  }
  StartTelemetry(Online("{ this is not json"));
  run->Run(2.0);
  // Flag first marks the stored path: the failed fetch left 30 and true in force.
  EXPECT_EQ(delivered, (Lines{"flag true", "gap 30", "success"}));
  EXPECT_TRUE(log.Contains("remote configuration: fetch failed"));
  EXPECT_FALSE(log.Contains("Check time ads"));
}

TEST_F(RemoteSettingsTest, NetworkLostBetweenStartAndFetchDeliversTheStoredValues) {
  StartTelemetry(Online(R"({"limited_time_ads": 45})"));
  run->Outside().GetNetwork().SetReachable(false);  // the device still said it was online at the start
  run->Run(2.0);
  // The server's 45 is not reached and nothing was stored, so the defaults arrive, and the gap key
  // stays absent.
  EXPECT_EQ(delivered, (Lines{"flag false", "gap 70", "success"}));
  EXPECT_FALSE(run->store.HasKey("lta"));
}

TEST_F(RemoteSettingsTest, UnusablePlatformDeliversNothingAndTheSchedulerKeepsItsStart) {
  game_test::RunOptions options = Online(R"({"limited_time_ads": 45})");
  options.outsideDataDir = dir / "no" / "such" / "place";  // the analytics service cannot keep its records
  StartTelemetry(options);
  run->Run(3.0);
  EXPECT_TRUE(delivered.empty());
  // 10 is the scheduler's own starting gap. It differs from the default of 70, so it shows that
  // not even the defaults were handed on.
  EXPECT_EQ(ads->LimitTimeShowAds(), 10);
}

// A server answer with the exact deliveries, the gap left in the preferences and a piece of the
// log line it must cause.
struct ApplyCase {
  friend void PrintTo(const ApplyCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  const char* server;
  std::vector<std::string> delivered;
  int storedGap;
  const char* logLine;
};

class ApplyStepTest : public RemoteSettingsTest, public testing::WithParamInterface<ApplyCase> {};

// A value that cannot be read keeps the last good one (stored by an earlier run: gap 30, flag on);
// the other value is applied as usual.
TEST_P(ApplyStepTest, ReadsEachValueOnItsOwn) {
  {
    // Plants gap 30 and flag on, so a kept value differs from the defaults of 70 and off.
    GameRun& r = Start();
    r.store.SetInt("lta", 30);
    r.store.SetInt("saoa", 1);
    End();
  }
  StartTelemetry(Online(GetParam().server));
  run->Run(2.0);
  EXPECT_EQ(delivered, GetParam().delivered);
  EXPECT_EQ(run->store.GetInt("lta"), GetParam().storedGap);
  EXPECT_TRUE(log.Contains(GetParam().logLine)) << GetParam().logLine;
  // Whatever the server sends, the scheduler must never be left with a zero or negative gap.
  EXPECT_GT(ads->LimitTimeShowAds(), 0);
}

// A quoted "45" is read as a number. A missing key gives the default (70), while an unreadable
// value keeps the stored one (30). Gaps too large for 32 bits are held at 2147483647: 4294967341
// is 2^32 + 45, so cutting it down would give a believable 45.
INSTANTIATE_TEST_SUITE_P(
    Values, ApplyStepTest,
    testing::Values(
        ApplyCase{"Text45", R"({"limited_time_ads": "45", "show_app_open_ad": "false"})",
                  {"gap 45", "flag false", "success"}, 45, "Check time ads 45"},
        ApplyCase{"MissingKeysReadTheDefaults", R"({})", {"gap 70", "flag false", "success"}, 70, "Check time ads 70"},
        ApplyCase{"GapNotAnInteger", R"({"limited_time_ads": "soon", "show_app_open_ad": false})",
                  {"gap 30", "flag false", "success"}, 30, "'limited_time_ads': 'soon' is not an integer; keeping 30"},
        ApplyCase{"FlagNotABoolean", R"({"limited_time_ads": 20, "show_app_open_ad": "maybe"})",
                  {"gap 20", "flag true", "success"}, 20, "'show_app_open_ad': 'maybe' is not a boolean; keeping true"},
        // Narrowed naively to 32 bits, 3000000000 would become a negative gap and 4294967341 a gap of 45.
        ApplyCase{"GapBeyond32Bits", R"({"limited_time_ads": 3000000000})", {"gap 2147483647", "flag false", "success"},
                  2147483647, "Check time ads 2147483647"},
        ApplyCase{"GapWrappingToSmall", R"({"limited_time_ads": 4294967341})",
                  {"gap 2147483647", "flag false", "success"}, 2147483647, "4294967341 is out of range"}),
    [](const auto& info) { return std::string(info.param.name); });

// How long the game stays closed between two runs, and how many server reads the second run may
// make.
struct CacheCase {
  friend void PrintTo(const CacheCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  std::chrono::hours later;
  int serverReads;
};

class FetchCacheTest : public RemoteSettingsTest, public testing::WithParamInterface<CacheCase> {};

TEST_P(FetchCacheTest, ValuesFetchedLessThanTwelveHoursAgoComeFromTheCache) {
  StartTelemetry(Online(R"({"limited_time_ads": 45})"));
  run->Run(2.0);
  EndRun();
  // The server's value changes while the game is closed, so the delivered gap tells cache (45)
  // from server (50).
  WriteFile("server.json", R"({"limited_time_ads": 50})");
  engine::Clock::Advance(GetParam().later);
  StartTelemetry(Online(R"({"limited_time_ads": 50})"));
  run->Run(2.0);
  auto& remote = static_cast<outside::LocalRemoteConfig&>(run->Outside().Remote());
  // Counts the second run only: 0 is expected at eleven hours although the first run did fetch.
  EXPECT_EQ(remote.ServerReads(), GetParam().serverReads);
  ASSERT_FALSE(delivered.empty());
  // The gap comes first in both cases, so cached values are delivered in the order of a fresh
  // fetch, not in that of the stored path.
  EXPECT_EQ(delivered.front(), GetParam().serverReads ? "gap 50" : "gap 45");
}

// One age on each side of the twelve-hour limit.
INSTANTIATE_TEST_SUITE_P(Ages, FetchCacheTest,
                         testing::Values(CacheCase{"ElevenHours", 11h, 0}, CacheCase{"ThirteenHours", 13h, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
