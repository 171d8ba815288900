/*
 * Checks when a player may be asked for a rating, which pages the game service opens, and what the
 * display service says about the screen. CanShowRate both answers and records: each allowed call
 * raises the count under "tru", and the first also stores its date under "fds", from which later
 * thresholds are counted. The order of calls within a test therefore matters. Time comes from a
 * fixed clock that the tests move, and pages go to a recording opener, so the results depend on
 * neither the real date nor a browser.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/clock.h"
#include "engine/platform/date_text.h"
#include "engine/platform/platform.h"
#include "engine/prefs/preference_store.h"
#include "game/player/display_service.h"
#include "game/player/game_service.h"
#include "outside/config/build_settings.h"

using Services::DisplayService;
using Services::GameService;

namespace {

using Days = std::chrono::duration<int, std::ratio<86400>>;

struct RatingTest : testing::Test {
  // Late in the evening, so a count by hours instead of dates would come out wrong.
  engine::FixedClockScope clock{engine::MakeLocalTime(2026, 3, 30, 22, 15)};
  engine::PreferenceStore store;
  engine::Platform platform;
  std::vector<std::string> opened;
  // Takes the store and the platform, so both are declared above it. The addresses are given as
  // terms, privacy, store, which is not the order in which the tests open them.
  GameService game{"https://example.com/terms", "https://example.com/privacy", "https://store.example.com/app",
                   store, platform};
  void SetUp() override {
    platform.SetAddressOpener([this](const std::string& a) {
      opened.push_back(a);
      return true;
    });
  }
  // Moves to `day` days after the first day, at the given hour.
  void GoToDay(int day, int hour = 9) {
    // Counts on from 30 March, so GoToDay(2, 0) is midnight at the start of 1 April.
    engine::Clock::FixLocal(engine::MakeLocalTime(2026, 3, 30, hour) + Days(day));
  }
};

TEST_F(RatingTest, FirstCallIsAllowedAndRecordsToday) {
  EXPECT_TRUE(game.CanShowRate());
  EXPECT_EQ(store.GetInt("tru"), 1);
  EXPECT_EQ(store.GetString("fds"), "3/30/2026 12:00:00 AM");
  // The time of day is dropped: 22:15 becomes midnight, which lets later calls count whole dates.
  EXPECT_EQ(game.firstTimeShowRate, engine::MakeLocalTime(2026, 3, 30));
}

TEST_F(RatingTest, ScheduleCountsDaysFromTheFirstPrompt) {
  struct Step {
    int day;
    bool allowed;
    int timesAfter;
  };
  // The prompts fall due 0, 2, 10 and 30 days after the first one, and days 1, 9 and 29 probe just
  // before each. The rows build on one another through the stored count, so they must stay in this
  // order. The first prompt is at 23:00 and day 2 is tried at hour 0, only 25 hours later but two
  // dates on.
  const Step steps[] = {{0, true, 1},  {0, false, 1}, {1, false, 1},  {2, true, 2},  {9, false, 2},
                        {10, true, 3}, {29, false, 3}, {30, true, 4}, {31, false, 4}, {400, false, 4}};
  for (const Step& s : steps) {
    GoToDay(s.day, s.day == 2 ? 0 : 23);  // day 2 only minutes after midnight still counts as day 2
    EXPECT_EQ(game.CanShowRate(), s.allowed) << "day " << s.day;
    EXPECT_EQ(store.GetInt("tru"), s.timesAfter) << "day " << s.day;
  }
  EXPECT_EQ(store.GetString("fds"), "3/30/2026 12:00:00 AM");  // never moved by later prompts
}

TEST_F(RatingTest, LateReturnPassesEveryThresholdInARow) {
  EXPECT_TRUE(game.CanShowRate());
  GoToDay(40);
  // Each allowed call raises the count by just one. On day 40 the thresholds of 2, 10 and 30 days
  // are all past, so three calls take it from 1 to 4 and the next is refused.
  EXPECT_TRUE(game.CanShowRate());
  EXPECT_TRUE(game.CanShowRate());
  EXPECT_TRUE(game.CanShowRate());
  EXPECT_FALSE(game.CanShowRate());
  EXPECT_EQ(store.GetInt("tru"), 4);
}

TEST_F(RatingTest, RatedPlayerIsNeverAskedAndNothingIsWritten) {
  game.SetRate();
  EXPECT_TRUE(game.GetRate());
  for (int day : {0, 2, 10, 30}) {
    GoToDay(day);
    EXPECT_FALSE(game.CanShowRate());
  }
  EXPECT_FALSE(store.HasKey("tru"));
  EXPECT_FALSE(store.HasKey("fds"));
}

TEST_F(RatingTest, OutOfRangeCountOrMissingDateAsksNothing) {
  for (int times : {4, 5, -1}) {
    store.SetInt("tru", times);
    EXPECT_FALSE(game.CanShowRate()) << times;
    EXPECT_EQ(store.GetInt("tru"), times);
  }
  store.SetInt("tru", 1);  // a first prompt without its date counts from today
  // Counting from today gives zero days, short of the two that a count of 1 requires.
  EXPECT_FALSE(game.CanShowRate());
}

TEST_F(RatingTest, DamagedDateIsReportedAndAsksNothing) {
  // With a count of 2 the next prompt is due after 10 days. Day 100 is well past that, so only the
  // unreadable date can explain the refusal.
  store.SetInt("tru", 2);
  store.SetString("fds", "yesterday-ish");
  engine::LogCapture log;
  log.ExpectErrors();
  GoToDay(100);
  EXPECT_FALSE(game.CanShowRate());
  EXPECT_EQ(log.Count("preference 'fds': 'yesterday-ish' is not a date"), 1);
  EXPECT_EQ(store.GetInt("tru"), 2);
  EXPECT_EQ(store.GetString("fds"), "yesterday-ish");
}

TEST_F(RatingTest, PagesOpenThroughThePlatformsOpener) {
  game.Rate();
  game.TOS();
  game.Privacy();
  EXPECT_EQ(opened, (std::vector<std::string>{"https://store.example.com/app", "https://example.com/terms",
                                              "https://example.com/privacy"}));
  // One address with a file scheme, one containing a space and one with a script scheme. This
  // service shares the platform above, so `opened` staying at 3 shows that none reached the
  // recorder.
  GameService unsafe("file:///etc/passwd", "https://ok.example.com/p q", "javascript:alert(1)", store, platform);
  engine::LogCapture log;
  unsafe.TOS();
  unsafe.Privacy();
  unsafe.Rate();
  EXPECT_EQ(opened.size(), 3u);
  EXPECT_EQ(log.Count("open address: refused"), 3);
}

// --- build settings ---

// The boot scene builds the service from the build settings; their addresses must pass the opener.
TEST(GameServiceBuildSettingsTest, ShippedAddressesOpen) {
  outside::BuildSettings settings;
  std::string error;
  ASSERT_TRUE(outside::LoadBuildSettings(std::string(PUTAWAY_DEFAULT_ASSETS) + "/config/build.json", settings, error))
      << error;
  engine::PreferenceStore store;
  engine::Platform platform;
  std::vector<std::string> opened;
  platform.SetAddressOpener([&](const std::string& a) {
    opened.push_back(a);
    return true;
  });
  GameService game(settings.termsUrl, settings.privacyUrl, settings.storeUrl, store, platform);
  game.TOS();
  game.Privacy();
  game.Rate();
  EXPECT_EQ(opened, (std::vector<std::string>{settings.termsUrl, settings.privacyUrl, settings.storeUrl}));
}

// --- display ---

TEST(DisplayServiceTest, AimsAtSixtyFramesPerSecond) {
  engine::Platform platform;
  // Cleared first, so the 60 can only come from constructing the service.
  platform.SetTargetFrameRate(0);
  DisplayService display(platform);
  EXPECT_EQ(platform.TargetFrameRate(), 60);
}

TEST(DisplayServiceTest, WideScreenAboveFiftyEightHundredths) {
  struct Case {
    int w, h;
    bool wide;
  };
  // The measure is width / height and must be strictly greater than 0.58: 580 / 1000 is not wide,
  // 581 / 1000 is. A portrait 1080 x 1800 gives 0.6 and counts as wide.
  for (Case c : {Case{1280, 720, true}, Case{2400, 1080, true}, Case{720, 1280, false}, Case{1080, 1800, true},
                 Case{580, 1000, false}, Case{581, 1000, true}}) {
    engine::Platform platform;
    platform.SetScreenSize(c.w, c.h);
    EXPECT_EQ(DisplayService(platform).WideScreen(), c.wide) << c.w << "x" << c.h;
  }
}

TEST(DisplayServiceTest, SafeAreaWithAndWithoutCutouts) {
  engine::Platform platform;
  platform.SetScreenSize(2400, 1080);
  // Built once and kept: the later changes to the platform show in its answers without a new
  // service.
  DisplayService display(platform);
  // Whole screen: y stays 0 (1080 - 1080).
  EXPECT_EQ(display.SafeArea(), (engine::PixelRect{0, 0, 2400, 1080}));
  // Starts at y 0, no cutouts: y = screen height - safe height.
  platform.SetSafeArea(engine::PixelRect{90, 0, 2220, 1000});
  // 1080 - 1000 = 80 replaces the y; x, width and height are passed on unchanged.
  EXPECT_EQ(display.SafeArea(), (engine::PixelRect{90, 80, 2220, 1000}));
  // A cutout below the safe height takes its place.
  platform.SetCutouts({{1100, 1200, 200, 80}, {0, 950, 90, 130}});
  EXPECT_EQ(display.SafeArea(), (engine::PixelRect{90, 130, 2220, 1000}));
  EXPECT_EQ(display.Cutouts().size(), 2u);
  EXPECT_EQ(display.Cutouts()[1], (engine::PixelRect{0, 950, 90, 130}));
  // A safe area that does not start at y 0 is answered as it is.
  platform.SetSafeArea(engine::PixelRect{0, 40, 2400, 1000});
  EXPECT_EQ(display.SafeArea(), (engine::PixelRect{0, 40, 2400, 1000}));
}

}  // namespace
