// The win panel: stars from the level time, the progress it keeps, where its buttons lead, and the
// rating panel after the last level.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "game/hud/popup_win.h"
#include "game/shell/data.h"
#include "tests/game/hud/level_run.h"

namespace {

// Each case boots the game, then WinAt stores a progress list, opens a level, sets the level clock
// by hand and raises the panel; the checks read the panel's score, the objects it shows and the
// progress list afterwards. Level n keeps its result at index n - 1 of that list, so a win on "2"
// writes index 1 and may open index 2. An entry of -1 is a locked level, 0 an open one without
// stars, and 1 to 3 its best stars. The parameter structs carry the case values and also give the
// generated tests their readable names.
class PopupWinTest : public level_test::LevelRunTest {
 protected:
  PopupWin& Panel() { return Component<PopupWin>("HUD/WinPopup"); }
  // Opens `level` with `progress` stored and wins it after `seconds` of level time with the default
  // thresholds; the panel is up when this returns.
  void WinAt(const std::string& level, float seconds, std::vector<int> progress = Services::PlayerService::FreshDataLevel()) {
    // Stored before the level opens, so the win's own update lands on top of this list and can be
    // told apart from it.
    services.player->SaveDataLevel(progress);
    Open(level);
    run->Run(3.0);
    // The panel belongs to the opened scene, so its thresholds can be set only after Open, and
    // they must be in place before ShowWin.
    Panel().hook1 = 30;
    Panel().hook2 = 60;
    // Replaces whatever the clock gathered in the 3 s above. No frame runs between this and
    // ShowWin, so the boundary times reach the scoring exactly: 29.9 still earns three stars
    // although another 1.05 s pass below.
    View().currentTime = seconds;
    View().ShowWin();
    run->Run(1.05);
    // A fatal assertion returns from the function it stands in, which is why WinAt has to return
    // void.
    ASSERT_TRUE(Get("HUD/WinPopup").ActiveSelf());
  }
  bool StarShown(const char* slot) { return Get(std::string("HUD/WinPopup/Board/Stars/") + slot + "/Star").ActiveSelf(); }
};

struct Time {
  float seconds;
  int score;
  bool left, middle, right;  // which gold stars show
  // "At29_9sScores3": the win time and the score it earns.
  std::string Name() const {
    // A stream prints 29.9f as "29.9", where std::to_string would give "29.900000" and spoil the
    // test name.
    std::ostringstream at;
    at << seconds;
    std::string name = "At" + at.str() + "sScores" + std::to_string(score);
    // GoogleTest accepts only letters, digits and underscores in a parameter name, so the dot has
    // to go.
    std::replace(name.begin(), name.end(), '.', '_');
    return name;
  }
  // GoogleTest finds this by argument-dependent lookup and prints the name in failure messages
  // instead of the raw bytes of the struct.
  friend void PrintTo(const Time& t, std::ostream* os) { *os << t.Name(); }
};
class StarRuleTest : public PopupWinTest, public testing::WithParamInterface<Time> {};

// A time equal to a threshold already loses the star: 29.9 s is below 30 and scores 3, 30 s scores
// 2, 59.9 s still 2, and 60 s only 1. Stars go out from the right, so a score of 2 shows left and
// middle.
TEST_P(StarRuleTest, BothThresholdsAreStrict) {
  const Time t = GetParam();
  Boot();
  WinAt("2", t.seconds);
  EXPECT_EQ(Panel().score, t.score);
  EXPECT_EQ(StarShown("Left"), t.left);
  EXPECT_EQ(StarShown("Middle"), t.middle);
  EXPECT_EQ(StarShown("Right"), t.right);
  EXPECT_EQ(services.player->GetDataLevel()[1], t.score);
}
INSTANTIATE_TEST_SUITE_P(Times, StarRuleTest,
                         testing::Values(Time{29.9f, 3, true, true, true}, Time{30.0f, 2, true, true, false},
                                         Time{59.9f, 2, true, true, false}, Time{60.0f, 1, true, false, false}),
                         [](const auto& info) { return info.param.Name(); });

// 75 s is past the second threshold of 60, so the panel shows this run's single star while the
// stored best of 3 stays.
TEST_F(PopupWinTest, AWorseResultNeverLowersTheBest) {
  Boot();
  std::vector<int> progress = Services::PlayerService::FreshDataLevel();
  progress[1] = 3;
  progress[2] = 0;
  WinAt("2", 75, progress);
  EXPECT_EQ(Panel().score, 1);
  EXPECT_EQ(services.player->GetDataLevel()[1], 3);
}

struct Next {
  const char* name;
  int before;  // entry of the next level before the win
  int after;
  friend void PrintTo(const Next& n, std::ostream* os) { *os << n.name; }
};
class NextLevelOpenedTest : public PopupWinTest, public testing::WithParamInterface<Next> {};

TEST_P(NextLevelOpenedTest, OnlyALockedNextLevelChanges) {
  Boot();
  std::vector<int> progress = Services::PlayerService::FreshDataLevel();
  // Index 2 is level "3", the one that follows the level "2" won below.
  progress[2] = GetParam().before;
  WinAt("2", 10, progress);
  EXPECT_EQ(services.player->GetDataLevel()[2], GetParam().after);
}
INSTANTIATE_TEST_SUITE_P(Entries, NextLevelOpenedTest,
                         testing::Values(Next{"LockedOpens", -1, 0}, Next{"OpenStaysOpen", 0, 0},
                                         Next{"WonKeepsItsStars", 2, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// Level "301" sits at index 300, the end of the list. Opening a next level would need index 301,
// so the size is checked to show that nothing was appended.
TEST_F(PopupWinTest, TheLastEntryOfTheListHasNoNextLevelToOpen) {
  Boot();
  WinAt("301", 10);
  const auto progress = services.player->GetDataLevel();
  EXPECT_EQ(progress[300], 3);
  EXPECT_EQ(progress.size(), 301u);
}

struct Button {
  friend void PrintTo(const Button& b, std::ostream* os) { *os << b.name; }
  const char* name;
  const char* level;
  const char* button;
  const char* scene;  // loaded 1.2 s after the press
};
class WinButtonTest : public PopupWinTest, public testing::WithParamInterface<Button> {};

TEST_P(WinButtonTest, LeavesThroughTheCurtainAfterTheEndOfLevelAd) {
  const Button b = GetParam();
  Boot();
  // The counter has to exist before the button is pressed, because the press is what raises it.
  Data* data = CreatePlayCounter(*run->world);
  WinAt(b.level, 10);
  run->Run(2.0);  // the stars have popped in
  // After the last level the rating panel has come up over the win panel; the player puts it off.
  if (Get("HUD/RateUs").ActiveSelf()) TapUi("HUD/RateUs/Board/Later");
  // The rating panel lies over the win panel and would take the tap meant for the button.
  ASSERT_FALSE(Get("HUD/RateUs").ActiveSelf());
  TapUi(std::string("HUD/WinPopup/Board/") + b.button);
  EXPECT_EQ(data->NumberPlay(), 1);  // the end-of-level ad was asked for
  EXPECT_TRUE(Get("Curtain/Close").ActiveSelf());
  // The two runs bracket the scene change: the level is still active 1.0 s after the press and the
  // target is active at 1.3 s.
  run->Run(1.0);
  EXPECT_EQ(run->world->ActiveSceneName(), b.level);
  run->Run(0.3);
  EXPECT_EQ(run->world->ActiveSceneName(), b.scene);
}
// Next on "7" leads to the main scene instead of "8", because "7" counts as the last level here.
INSTANTIATE_TEST_SUITE_P(Buttons, WinButtonTest,
                         testing::Values(Button{"NextOnThree", "3", "Next", "4"},
                                         Button{"NextOnSeven", "7", "Next", "Scenes/MainScene/Scenes/MainScene"},
                                         Button{"Back", "3", "Back", "SelectLevel"},
                                         Button{"Restart", "3", "Restart", "3"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct Rating {
  const char* level;
  bool shown;
  std::string Name() const { return std::string("Level") + level + (shown ? "Asks" : "DoesNotAsk"); }
  friend void PrintTo(const Rating& r, std::ostream* os) { *os << r.Name(); }
};
class RatingAfterWinTest : public PopupWinTest, public testing::WithParamInterface<Rating> {};

// WinAt returns with the win panel up. The rating panel must still be hidden 0.9 s later and, on
// level "7", shown at 1.1 s; on "3" it is hidden at both moments.
TEST_P(RatingAfterWinTest, ComesOneSecondAfterThePanelOnTheLastLevelOnly) {
  Boot();
  WinAt(GetParam().level, 10);
  run->Run(0.9);
  EXPECT_FALSE(Get("HUD/RateUs").ActiveSelf());
  run->Run(0.2);
  EXPECT_EQ(Get("HUD/RateUs").ActiveSelf(), GetParam().shown);
}
INSTANTIATE_TEST_SUITE_P(Levels, RatingAfterWinTest, testing::Values(Rating{"7", true}, Rating{"3", false}),
                         [](const auto& info) { return info.param.Name(); });

TEST_F(PopupWinTest, TheRatingScheduleCanKeepThePanelAway) {
  Boot();
  services.game->SetRate();  // the player has rated already
  WinAt("7", 10);
  // Longer than the 1 s after which level "7" would otherwise bring up the rating panel.
  run->Run(1.2);
  EXPECT_FALSE(Get("HUD/RateUs").ActiveSelf());
}

}  // namespace
