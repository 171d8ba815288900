// The level and tutorial events as the analytics and attribution stand-ins record them, and the days
// played since the first launch.
#include <gtest/gtest.h>

#include "engine/platform/date_text.h"
#include "game/telemetry/attribution_service.h"
#include "game/telemetry/telemetry_service.h"
#include "outside/attribution/local_attribution.h"
#include "tests/game/ads/game_run.h"

using namespace std::chrono_literals;
using game_test::GameRun;

namespace {

class AnalyticsEventsTest : public game_test::GameRunTest {
 protected:
  // Starts the run, optionally plants a first launch, then builds the two services on top of it.
  // With nullopt the preference stays unset, as on a fresh install.
  GameRun& StartEvents(std::optional<engine::LocalTime> firstLaunch) {
    GameRun& r = Start();
    // Stored before the telemetry service exists, so the service finds it whenever it first looks.
    if (firstLaunch) r.store.SetString("FirstTimeLoad", engine::FormatDateTime(*firstLaunch));
    const outside::BuildSettings& build = r.Outside().Build();
    attribution = std::make_unique<Services::AttributionService>(build.attributionDevKey, build.attributionAppId);
    // The empty callback stands where the listener for delivered remote settings goes; nothing
    // here waits for them.
    telemetry = std::make_unique<TelemetryService>(engine::Callback<>{});
    return r;
  }
  // The telemetry service has to go before the base class ends the run it was started in.
  void TearDown() override {
    telemetry.reset();
    GameRunTest::TearDown();
  }
  // The year is always 2026; a case that needs another year has to call FixLocal itself, as
  // DaysPlayedTest does.
  static void SetLocal(int month, int day, int hour, int minute) {
    engine::Clock::FixLocal(engine::MakeLocalTime(2026, month, day, hour, minute, 0), 1h);
  }
  std::string Device() { return run->platform.DeviceUniqueIdentifier(); }
  // The attribution stand-in's events, without the start record.
  std::vector<game_test::Json> AttributionEvents() { return game_test::ReadRecords(Attribution(), "kind", "event"); }
  // Index 2 is user_day, because level_start begins with user_id, max_stage and user_day. With no
  // event recorded the -999, which no case expects, is returned instead of calling back() on an
  // empty list.
  std::int64_t UserDayOfLastLevelStart() {
    const auto events = game_test::ReadRecords(Analytics(), "name", "level_start");
    EXPECT_FALSE(events.empty());
    return events.empty() ? -999 : events.back()["parameters"][2]["value"].get<std::int64_t>();
  }

  // Tests reach this service only through the telemetry calls; it is built first and kept alive
  // while events are sent.
  std::unique_ptr<Services::AttributionService> attribution;
  std::unique_ptr<TelemetryService> telemetry;
};

TEST_F(AnalyticsEventsTest, LevelEndAndBoosterOfAWinCarryTheirParametersInOrder) {
  SetLocal(12, 23, 14, 0);
  // From 20 December 9:30 to 23 December 14:00 is three days and four and a half hours, hence the
  // user_day of 3 below.
  StartEvents(engine::MakeLocalTime(2026, 12, 20, 9, 30, 0));
  // Level 2 won on its third start after 75.8 seconds with one hint opened, "maxLevelCurr" at 2.
  telemetry->LevelEnd(2, 1, 1, 75, 2, 3);
  // The last two arguments come out as result 1 and play_order 3.
  telemetry->Booster(2, 2, 1, 3);

  const std::string id = Device();
  // The id is pasted into the expected texts, so the test stops here if there is none to compare.
  ASSERT_FALSE(id.empty());
  const auto events = game_test::ReadRecords(Analytics());
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0]["name"], "level_end");
  // Comparing the whole list as one text checks names, types, values and their order together.
  EXPECT_EQ(game_test::ParametersOf(events[0]),
            R"([{"name":"user_id","type":"text","value":")" + id + R"("},)"
            R"({"name":"max_stage","type":"integer","value":2},{"name":"user_day","type":"integer","value":3},)"
            R"({"name":"booster_hint","type":"integer","value":1},{"name":"success","type":"integer","value":1},)"
            R"({"name":"time","type":"integer","value":75},{"name":"level","type":"integer","value":2},)"
            R"({"name":"replay","type":"integer","value":3}])");
  EXPECT_EQ(events[1]["name"], "booster");
  EXPECT_EQ(game_test::ParametersOf(events[1]),
            R"([{"name":"user_id","type":"text","value":")" + id + R"("},)"
            R"({"name":"max_stage","type":"integer","value":2},{"name":"user_day","type":"integer","value":3},)"
            R"({"name":"stage","type":"integer","value":2},{"name":"result","type":"integer","value":1},)"
            R"({"name":"play_order","type":"integer","value":3}])");

  const auto copies = AttributionEvents();
  ASSERT_EQ(copies.size(), 2u);
  EXPECT_EQ(copies[0]["name"], "level_end");
  // The attribution copy holds every value as text and leaves out booster_hint, success and time,
  // while the booster copy below keeps all its parameters.
  EXPECT_EQ(copies[0]["values"].dump(), R"({"user_id":")" + id +
                                            R"(","max_stage":"2","user_day":"3","level":"2","replay":"3"})");
  EXPECT_EQ(copies[1]["name"], "booster");
  EXPECT_EQ(copies[1]["values"].dump(), R"({"user_id":")" + id +
                                            R"(","max_stage":"2","user_day":"3","stage":"2","result":"1","play_order":"3"})");
}

TEST_F(AnalyticsEventsTest, LevelStartGoesToBothPeersAndTheTutorialStepToAnalyticsOnly) {
  SetLocal(12, 23, 14, 0);
  // Six hours before the fixed clock, so user_day is 0.
  StartEvents(engine::MakeLocalTime(2026, 12, 23, 8, 0, 0));
  // The arguments are max_stage 4, level 3 and replay 1, all different, so a swapped pair would
  // show in the texts below.
  telemetry->LevelStart(4, 3, 1);
  telemetry->TutorialStep(7);
  const std::string id = Device();
  const auto events = game_test::ReadRecords(Analytics());
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(game_test::ParametersOf(events[0]),
            R"([{"name":"user_id","type":"text","value":")" + id + R"("},)"
            R"({"name":"max_stage","type":"integer","value":4},{"name":"user_day","type":"integer","value":0},)"
            R"({"name":"level","type":"integer","value":3},{"name":"replay","type":"integer","value":1}])");
  EXPECT_EQ(events[1]["name"], "tutorial_step");
  // The tutorial step carries only the user id and the step, without max_stage or user_day.
  EXPECT_EQ(game_test::ParametersOf(events[1]),
            R"([{"name":"user_id","type":"text","value":")" + id + R"("},{"name":"step","type":"integer","value":7}])");
  const auto copies = AttributionEvents();
  // Two events were sent but only the level start may have a copy here.
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(copies[0]["values"].dump(),
            R"({"user_id":")" + id + R"(","max_stage":"4","user_day":"0","level":"3","replay":"1"})");
}

TEST_F(AnalyticsEventsTest, NegativeIntegersAreWrittenAsPlainDecimalText) {
  SetLocal(12, 23, 14, 0);
  StartEvents(engine::MakeLocalTime(2026, 12, 23, 8, 0, 0));
  // The sign is checked on max_stage and the large number on level, which must arrive without
  // grouping or an exponent; the time is not among the values attribution gets.
  telemetry->LevelEnd(-1, 0, 0, -12345, 1000000, 2);
  const auto copies = AttributionEvents();
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(copies[0]["values"]["max_stage"], "-1");
  EXPECT_EQ(copies[0]["values"]["level"], "1000000");
}

// One pair of moments and the day count expected between them; PrintTo makes a failure show the
// case name instead of raw bytes.
struct DaysCase {
  friend void PrintTo(const DaysCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  engine::LocalTime firstLaunch;
  engine::LocalTime now;
  std::int64_t userDay;
};

class DaysPlayedTest : public AnalyticsEventsTest, public testing::WithParamInterface<DaysCase> {};

TEST_P(DaysPlayedTest, WholeDaysSinceTheFirstLaunchTruncatedTowardZero) {
  // Fixed directly because one case lies in 2027.
  engine::Clock::FixLocal(GetParam().now, 1h);
  StartEvents(GetParam().firstLaunch);
  telemetry->LevelStart(1, 1, 1);
  EXPECT_EQ(UserDayOfLastLevelStart(), GetParam().userDay);
  // The same count must reach attribution as text, including the minus sign of a negative day.
  EXPECT_EQ(AttributionEvents().back()["values"]["user_day"], std::to_string(GetParam().userDay));
}

using engine::MakeLocalTime;
// Full 24-hour spans count, not calendar dates: 23:00 to 22:59 the next day is one minute short
// and gives 0. A first launch 30 hours ahead is -1.25 days and gives -1, and 23 hours ahead gives
// 0; rounding down would give -2 and -1.
INSTANTIATE_TEST_SUITE_P(
    Moments, DaysPlayedTest,
    testing::Values(
        DaysCase{"YesterdayAt23ThenToday2259", MakeLocalTime(2026, 12, 22, 23, 0), MakeLocalTime(2026, 12, 23, 22, 59), 0},
        DaysCase{"YesterdayAt23ThenToday2300", MakeLocalTime(2026, 12, 22, 23, 0), MakeLocalTime(2026, 12, 23, 23, 0), 1},
        DaysCase{"TenDaysAcrossTheYear", MakeLocalTime(2026, 12, 25, 12, 0), MakeLocalTime(2027, 1, 4, 12, 0, 1), 10},
        DaysCase{"FirstLaunch30HoursAhead", MakeLocalTime(2026, 12, 24, 18, 0), MakeLocalTime(2026, 12, 23, 12, 0), -1},
        DaysCase{"FirstLaunch23HoursAhead", MakeLocalTime(2026, 12, 24, 11, 0), MakeLocalTime(2026, 12, 23, 12, 0), 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnalyticsEventsTest, FreshInstallCountsDayZeroAndKeepsTheFirstLaunchOnDisk) {
  SetLocal(12, 23, 14, 5);
  GameRun& r = StartEvents(std::nullopt);
  telemetry->LevelStart(1, 1, 1);
  EXPECT_EQ(UserDayOfLastLevelStart(), 0);
  EXPECT_EQ(r.store.GetString("FirstTimeLoad"), "12/23/2026 2:05:00 PM");
  // The first launch must be flushed at once; the second store below reads the same directory and
  // so sees only what is really on disk.
  EXPECT_FALSE(r.store.HasUnsavedChanges());
  engine::PreferenceStore onDisk(dir.Path());
  EXPECT_EQ(onDisk.GetString("FirstTimeLoad"), "12/23/2026 2:05:00 PM");

  SetLocal(12, 25, 14, 5);  // later events count from it, and do not write it again
  telemetry->LevelStart(1, 1, 2);
  // Exactly 48 hours after the stored moment.
  EXPECT_EQ(UserDayOfLastLevelStart(), 2);
  EXPECT_EQ(r.store.GetString("FirstTimeLoad"), "12/23/2026 2:05:00 PM");
}

TEST_F(AnalyticsEventsTest, UnreadableFirstLaunchCountsAgainFromNow) {
  SetLocal(12, 23, 14, 5);
  GameRun& r = StartEvents(std::nullopt);
  // Written after the service was built and before any event, so the text is read when the event
  // is sent. Its day-first form is not the stored one, and the service replaces it with the
  // current moment.
  r.store.SetString("FirstTimeLoad", "23.12.2026 14:05:00");
  telemetry->LevelStart(1, 1, 1);
  EXPECT_EQ(UserDayOfLastLevelStart(), 0);
  EXPECT_TRUE(log.Contains("preference 'FirstTimeLoad': '23.12.2026 14:05:00' is not a date"));
  EXPECT_EQ(r.store.GetString("FirstTimeLoad"), "12/23/2026 2:05:00 PM");
  SetLocal(12, 24, 14, 5);
  telemetry->LevelStart(1, 1, 2);
  // Exactly 24 hours later the count is 1, which shows that the replaced date is the one now in
  // use.
  EXPECT_EQ(UserDayOfLastLevelStart(), 1);
}

TEST_F(AnalyticsEventsTest, AttributionIsStartedWithItsAdRevenueModuleAndTheKeyIsNeverWritten) {
  GameRun& r = StartEvents(std::nullopt);
  auto& stand_in = static_cast<outside::LocalAttribution&>(r.Outside().GetAttribution());
  EXPECT_TRUE(stand_in.IsStarted());
  EXPECT_TRUE(stand_in.IsAdRevenueStarted());
  const auto starts = game_test::ReadRecords(Attribution(), "kind", "start");
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0]["app_id"], r.Outside().Build().attributionAppId);
  const std::string& key = r.Outside().Build().attributionDevKey;
  // The key is looked for in both places that could leak it, the attribution records and the log.
  EXPECT_EQ(test_support::ReadFile(Attribution()).find(key), std::string::npos);
  EXPECT_FALSE(log.Contains(key));
}

TEST_F(AnalyticsEventsTest, EventsNeedNothingFromTheRemoteHalf) {
  SetLocal(12, 23, 14, 0);
  StartEvents(engine::MakeLocalTime(2026, 12, 23, 8, 0, 0));
  // No frame runs between building the service and this call, so the event has to be recorded
  // without waiting for one.
  telemetry->LevelStart(1, 1, 1);  // the platform check has not answered yet
  EXPECT_EQ(game_test::ReadRecords(Analytics(), "name", "level_start").size(), 1u);
}

}  // namespace
