// The level HUD on the fixture level: the timer, the start delay, the idle interstitial, the
// per-level counters and reports, the hint and the end-of-level advertisement.
#include <gtest/gtest.h>

#include <cmath>

#include "game/levels/fixture_level_controller.h"
#include "game/shell/data.h"
#include "tests/game/hud/level_run.h"

using namespace std::chrono_literals;
using outside::FullScreenKind;

namespace {

// Adds the steps these tests share to the level run: getting ads ready, opening a level up to the
// moment play begins, and reading back the analytics records.
class GameViewTest : public level_test::LevelRunTest {
 protected:
  // A run whose first ads have loaded and whose interstitial pacing lets one show.
  void BootWithAds(const game_test::RunOptions& options = {}) {
    Boot(options);
    // The ads need running frames to load. The pacing between interstitials goes by the engine
    // clock, which is then moved on by hand.
    run->Run(1.0);
    engine::Clock::Advance(2s);
  }
  FixtureLevelController& Level() { return Component<FixtureLevelController>("Level"); }
  // Opens a level and runs until its start delay is over and the counters run.
  void OpenPlaying(const std::string& level = "99") {
    Open(level);
    run->Run(View().timeDelayStartInGame + 0.05);
    // A failed ASSERT leaves only this helper, not the test that called it, so later failures in
    // the same test may just follow from this one.
    ASSERT_FALSE(View().isPause);
  }
  std::vector<game_test::Json> Events(const std::string& name) { return game_test::ReadRecords(Analytics(), "name", name); }
  // Returns the first parameter of that name. A missing one fails the test but lets it go on, with
  // a value that no test here expects.
  static std::int64_t Param(const game_test::Json& event, const std::string& name) {
    for (const auto& p : event["parameters"])
      if (p["name"] == name) return p["value"].get<std::int64_t>();
    ADD_FAILURE() << "no parameter " << name;
    return -999;
  }
};

struct TimeText {
  float seconds;
  const char* text;
  // "Shows0115": the shown digits name the case.
  std::string Name() const {
    // The colon is dropped because GoogleTest allows only letters, digits and underscores in a
    // test name.
    std::string name = "Shows";
    for (const char* c = text; *c; ++c)
      if (*c != ':') name += *c;
    return name;
  }
  // Lets a failure show the case by name instead of the bytes of the struct.
  friend void PrintTo(const TimeText& t, std::ostream* os) { *os << t.Name(); }
};
class TimerTextTest : public testing::TestWithParam<TimeText> {};

TEST_P(TimerTextTest, ShowsMinutesAndSecondsWithTwoDigitsEach) {
  EXPECT_EQ(GameView::FormatTime(GetParam().seconds), GetParam().text);
}
INSTANTIATE_TEST_SUITE_P(Times, TimerTextTest,
                         testing::Values(TimeText{0, "00:00"}, TimeText{59.5f, "00:59"}, TimeText{75.8f, "01:15"},
                                         TimeText{599.99f, "09:59"}, TimeText{6000, "100:00"}),
                         [](const auto& info) { return info.param.Name(); });

TEST_F(GameViewTest, CountersStandStillUntilTheStartDelayEndsAndWhileTimeIsStopped) {
  BootWithAds();
  Open("99");
  GameView& view = View();
  // Stops 0.1 s short of the end of the delay, when neither counter may have moved.
  run->Run(view.timeDelayStartInGame - 0.1);
  EXPECT_EQ(view.currentTime, 0);
  EXPECT_EQ(view.countTimeADS, 0);
  EXPECT_TRUE(Level().isPauseGame);  // the HUD asked the level to pause before its first frame
  EXPECT_EQ(Component<engine::Label>("HUD/Timer/Text").Text(), "00:00");
  // The first 0.1 s uses up the delay, which leaves about 1.5 s of play: safely over 1.3 and still
  // shown as 00:01.
  run->Run(1.6);
  EXPECT_GT(view.currentTime, 1.3f);
  EXPECT_EQ(Component<engine::Label>("HUD/Timer/Text").Text(), "00:01");
  const float time = view.currentTime, idle = view.countTimeADS;
  // At time scale 0 frames go on running but game time does not, so both counters must keep
  // exactly the same values.
  run->world->GetTime().timeScale = 0;
  run->Run(2.0);
  EXPECT_EQ(view.currentTime, time);
  EXPECT_EQ(view.countTimeADS, idle);
}

struct Idle {
  friend void PrintTo(const Idle& c, std::ostream* os) { *os << c.name; }
  const char* name;
  bool rewardedAtStart;
  bool pressAt170;
  bool interstitial;  // shown once more than 180 s passed without a press
};
class IdleInterstitialTest : public GameViewTest, public testing::WithParamInterface<Idle> {};

TEST_P(IdleInterstitialTest, ComesOnlyPastThreeMinutesWithoutAPressAndOnlyWithAVideoAtStart) {
  const Idle c = GetParam();
  game_test::RunOptions options;
  // With no rewarded video to be had when the level starts, isAds stays false and the interstitial
  // must not come, however long the player is idle.
  if (!c.rewardedAtStart) options.ads.rewardedVideo.fillRate = 0;
  BootWithAds(options);
  OpenPlaying();
  EXPECT_EQ(View().isAds, c.rewardedAtStart);
  // The idle count began about 0.05 s ago, at the end of the start delay. It stands near 179 s at
  // the first check below and near 181 s at the second, on either side of the limit. A press at
  // 170 s starts it again, so that case ends at about 11 s.
  run->Run(170.0);
  if (c.pressAt170) Tap({1100, 650});  // empty floor: nobody's press but the idle count sees it
  run->Run(179.0 - 170.0);
  EXPECT_FALSE(run->Covering()) << "before 180 s";
  run->Run(2.0);
  // Covering is an optional: with nothing on screen it equals no kind, so the comparison is false,
  // as the cases without an interstitial expect.
  EXPECT_EQ(run->Covering() == FullScreenKind::Interstitial, c.interstitial);
}
INSTANTIATE_TEST_SUITE_P(Cases, IdleInterstitialTest,
                         testing::Values(Idle{"Idle", true, false, true}, Idle{"NoVideoAtStart", false, false, false},
                                         Idle{"PressResetsTheCount", true, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct Visit {
  friend void PrintTo(const Visit& c, std::ostream* os) { *os << c.name; }
  const char* name;
  int entry;         // the progress entry of level 3 before the visit
  int maxLevelCurr;  // after the visit (stored 1 before)
};
class MaxLevelTest : public GameViewTest, public testing::WithParamInterface<Visit> {};

// The marker moves only when the level's entry is 0. A level won before (2) and a locked one (-1)
// both leave it at 1.
TEST_P(MaxLevelTest, AFirstVisitOfAnOpenLevelMovesTheMarker) {
  Boot();
  std::vector<int> progress = Services::PlayerService::FreshDataLevel();
  // Entries count from 0, so level 3 is at index 2. The entry and the marker are both stored
  // before Open, because opening the level is what decides about the marker.
  progress[2] = GetParam().entry;
  services.player->SaveDataLevel(progress);
  run->store.SetInt("maxLevelCurr", 1);
  Open("3");
  EXPECT_EQ(run->store.GetInt("maxLevelCurr"), GetParam().maxLevelCurr);
  EXPECT_EQ(View().currentSceneName, 3);
}
INSTANTIATE_TEST_SUITE_P(Visits, MaxLevelTest,
                         testing::Values(Visit{"NeverWon", 0, 3}, Visit{"WonBefore", 2, 1}, Visit{"Locked", -1, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameViewTest, EachStartCountsAReplayAndReportsLevelStart) {
  Boot();
  Open("2");
  // The level's start is counted and reported once a frame has run, so each Open is followed by
  // one.
  run->Frame();
  // Index 1 is level 2. The first start already counts as 1, and opening the level again makes it
  // 2.
  EXPECT_EQ(services.player->GetReplayLevel()[1], 1);
  Open("2");
  run->Frame();
  const auto starts = Events("level_start");
  ASSERT_EQ(starts.size(), 2u);
  EXPECT_EQ(Param(starts[0], "level"), 2);
  EXPECT_EQ(Param(starts[0], "replay"), 1);
  EXPECT_EQ(Param(starts[0], "max_stage"), 1);
  EXPECT_EQ(Param(starts[1], "replay"), 2);
  EXPECT_EQ(services.player->GetReplayLevel()[1], 2);
}

TEST_F(GameViewTest, HintOpenedClosedAndReopenedCountsTwoOpeningsForOneVideo) {
  BootWithAds();
  OpenPlaying();
  ASSERT_TRUE(Component<engine::Button>("HUD/ButtonLeft/Hint").IsInteractable());
  ASSERT_TRUE(Get("HUD/ButtonLeft/Hint/VideoBadge").ActiveSelf());
  TapUi("HUD/ButtonLeft/Hint");
  ASSERT_EQ(run->Covering(), FullScreenKind::RewardedVideo);
  // Plays the video to its end. The frame after it lets the reward open the popup.
  run->RunWhileCovered();
  run->Frame();
  EXPECT_TRUE(Get("HUD/HintPopup").ActiveSelf());
  EXPECT_FALSE(Get("HUD/ButtonLeft/Hint/VideoBadge").ActiveSelf());
  // Time for the popup to open fully; the level is paused while it shows.
  run->Run(0.8);
  EXPECT_TRUE(Level().isPauseGame);

  Tap({1220, 90});  // the background outside the board closes it
  run->Run(1.1);
  EXPECT_FALSE(Get("HUD/HintPopup").ActiveSelf());
  EXPECT_FALSE(Level().isPauseGame);

  // The second opening shows no video but is still counted, so the number of openings can exceed
  // the number of videos watched.
  TapUi("HUD/ButtonLeft/Hint");
  EXPECT_FALSE(run->Covering()) << "the hint is earned for the whole visit";
  EXPECT_TRUE(Get("HUD/HintPopup").ActiveSelf());
  EXPECT_EQ(View().numberOpenHintBooster, 2);
}

TEST_F(GameViewTest, WithoutAVideoAtStartTheHintButtonRefusesPressesAndHidesItsBadge) {
  game_test::RunOptions options;
  options.ads.rewardedVideo.fillRate = 0;
  BootWithAds(options);
  OpenPlaying();
  EXPECT_FALSE(Component<engine::Button>("HUD/ButtonLeft/Hint").IsInteractable());
  EXPECT_FALSE(Get("HUD/ButtonLeft/Hint/VideoBadge").ActiveSelf());
  // The button still has its place on screen, so the tap lands on it; being not interactable, it
  // must neither open the popup nor start a video.
  TapUi("HUD/ButtonLeft/Hint");
  EXPECT_FALSE(Get("HUD/HintPopup").ActiveSelf());
}

struct Occasion {
  int numberPlay;
  std::optional<FullScreenKind> ad;
  // "Play4RewardedVideo": the count before the ad, then the ad.
  std::string Name() const {
    std::string kind = "Nothing";
    if (ad) {
      // There is no default: a kind without a case here would keep the name Nothing and read like
      // the case with no ad.
      switch (*ad) {
        case FullScreenKind::Interstitial: kind = "Interstitial"; break;
        case FullScreenKind::RewardedVideo: kind = "RewardedVideo"; break;
        case FullScreenKind::AppOpen: kind = "AppOpen"; break;
        case FullScreenKind::AdvertiserPage: kind = "AdvertiserPage"; break;
      }
    }
    return "Play" + std::to_string(numberPlay) + kind;
  }
  friend void PrintTo(const Occasion& o, std::ostream* os) { *os << o.Name(); }
};
class EndLevelAdTest : public GameViewTest, public testing::WithParamInterface<Occasion> {};

// The count before the ad decides: 0 shows nothing, a later multiple of 4 (4, 8) shows the
// rewarded video, and the numbers between show an interstitial.
TEST_P(EndLevelAdTest, GoesNothingThenThreeInterstitialsThenARewardedVideo) {
  BootWithAds();
  Data* data = CreatePlayCounter(*run->world);
  data->NumberPlay(GetParam().numberPlay);
  OpenPlaying();
  View().ShowADS();
  run->Frame();
  EXPECT_EQ(run->Covering(), GetParam().ad);
  // The count goes up by one in each case, even at 0 where no ad is shown; otherwise the cycle
  // would never leave its first step.
  EXPECT_EQ(data->NumberPlay(), GetParam().numberPlay + 1);
}
INSTANTIATE_TEST_SUITE_P(
    PlayCounter, EndLevelAdTest,
    testing::Values(Occasion{0, std::nullopt}, Occasion{1, FullScreenKind::Interstitial},
                    Occasion{2, FullScreenKind::Interstitial}, Occasion{3, FullScreenKind::Interstitial},
                    Occasion{4, FullScreenKind::RewardedVideo}, Occasion{5, FullScreenKind::Interstitial},
                    Occasion{6, FullScreenKind::Interstitial}, Occasion{7, FullScreenKind::Interstitial},
                    Occasion{8, FullScreenKind::RewardedVideo}),
    [](const auto& info) { return info.param.Name(); });

TEST_F(GameViewTest, WithoutAPlayCounterTheEndOfLevelAdIsThePacedInterstitial) {
  BootWithAds();
  OpenPlaying();
  View().ShowADS();
  run->Frame();
  EXPECT_EQ(run->Covering(), FullScreenKind::Interstitial);
  // Falling back to the interstitial must not create a play counter on the side.
  EXPECT_EQ(run->world->FindWithTag("Data"), nullptr);
}

TEST_F(GameViewTest, AWinReportsLevelEndThenBoosterWithTheVisitsFigures) {
  Boot();
  // Comes back as max_stage in level_end and as stage in booster.
  run->store.SetInt("maxLevelCurr", 2);
  OpenPlaying("2");
  // The two calls amount to one opening of the hint, which is why booster_hint is 1 below.
  View().Hint();
  run->Run(1.0);
  View().Hint();
  // Set by hand to have a known figure: the report carries whole seconds, so 75.8 becomes 75.
  View().currentTime = 75.8f;
  View().ShowWin();
  const auto events = game_test::ReadRecords(Analytics());
  ASSERT_GE(events.size(), 3u);
  // The two reports are the last records written, level_end directly before booster, so they are
  // taken from the end of the list.
  const auto& end = events[events.size() - 2];
  const auto& booster = events.back();
  EXPECT_EQ(end["name"], "level_end");
  EXPECT_EQ(booster["name"], "booster");
  EXPECT_EQ(Param(end, "max_stage"), 2);
  EXPECT_EQ(Param(end, "booster_hint"), 1);
  EXPECT_EQ(Param(end, "success"), 1);
  EXPECT_EQ(Param(end, "time"), 75);
  EXPECT_EQ(Param(end, "level"), 2);
  EXPECT_EQ(Param(end, "replay"), 1);
  EXPECT_EQ(Param(booster, "stage"), 2);
  EXPECT_EQ(Param(booster, "result"), 1);
  EXPECT_EQ(Param(booster, "play_order"), 1);
  // The player is done with the level: nothing on the left can leave or restart it a second time.
  EXPECT_FALSE(Component<engine::Button>("HUD/ButtonLeft/Setting").IsInteractable());
  // A second win of the same visit must not be reported again, or the level would count as
  // finished twice.
  View().ShowWin();
  EXPECT_EQ(Events("level_end").size(), 1u);
}

TEST_F(GameViewTest, TheLeftButtonsMoveInByTheSafeAreasInset) {
  Boot({}, 2340, 1080);
  Open("99");
  // The first run has no inset set and gives the position to compare with. The second boots at the
  // same size, so the safe area is the only difference.
  const float authored = Component<engine::RectTransform>("HUD/ButtonLeft").AnchoredPosition().x;
  End();
  Boot({}, 2340, 1080);
  // 88 + 2164 + 88 = 2340, the full width. It is set before the level opens, so the HUD finds it
  // when it places its buttons.
  run->platform.SetSafeArea(engine::PixelRect{88, 0, 2164, 1080});  // a notch on the left, mirrored on the right
  Open("99");
  // The inset of 88 pixels in reference units of the canvas (1080 high: scale sqrt(2340/1920)).
  const float k = std::sqrt(2340.0f / 1920.0f);
  // The scale is sqrt(1.21875), about 1.104, so 88 pixels are about 79.7 canvas units. Adding the
  // bare 88 would push the buttons too far in.
  EXPECT_NEAR(Component<engine::RectTransform>("HUD/ButtonLeft").AnchoredPosition().x, authored + 88 / k, 1e-3);
  const engine::Vec2 hint = ScreenCentre("HUD/ButtonLeft/Hint");
  // Checked in screen pixels as well: the centre must lie beyond about 162.5, well clear of the 88
  // pixels of the notch.
  EXPECT_GT(hint.x, 88 + 75 * k * 0.9f);
}

// CloseOpenPanel closes one panel per call, the topmost first, and returns whether there was one
// to close. It is false before any panel is open and again once both are gone.
TEST_F(GameViewTest, TheBackKeyClosesTheOpenPanelFirst) {
  BootWithAds();
  OpenPlaying();
  EXPECT_FALSE(View().CloseOpenPanel());
  View().OpenSetting();
  View().Hint();
  EXPECT_TRUE(View().CloseOpenPanel());  // the hint, drawn over the settings
  // The popup goes inactive only when its closing movement is over, so the state is read after a
  // wait. The settings panel below gets its own.
  run->Run(1.1);
  EXPECT_FALSE(Get("HUD/HintPopup").ActiveSelf());
  EXPECT_TRUE(View().isOpenSetting);
  EXPECT_TRUE(View().CloseOpenPanel());
  run->Run(0.4);
  EXPECT_FALSE(Get("HUD/SettingPopup/Panel").ActiveSelf());
  EXPECT_FALSE(View().CloseOpenPanel());
}

}  // namespace
