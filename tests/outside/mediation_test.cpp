/*
 * Exercises the local ad mediation: initialising, loading and showing each format, and the effects
 * of consent, revenue reporting and network changes. A Journal subscribes to the SDK's events and
 * to the world's pause notification and notes them in order of arrival. Tests make a call, step
 * time with Run or Frame, and compare the journal's lines; taking the lines empties the list, so
 * the next comparison sees only what came later. The journal has to exist before Init, or
 * "initialized" would be missed.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/log.h"
#include "outside/ads/local_mediation.h"
#include "services_fixture.h"

using namespace outside;
using outside_test::ServicesTest;

namespace {

constexpr const char* kKey = "1f3a9c2e7";
const std::vector<AdFormat> kFormats{AdFormat::Banner, AdFormat::Interstitial, AdFormat::RewardedVideo};

// Every event of the SDK and the world's pause notification, in the order they arrive.
struct Journal {
  std::vector<std::string> lines;
  // Filled only when the event carries data, while lines gets an "impression" entry either way.
  std::vector<ImpressionData> impressions;
  std::vector<AdError> errors;
  std::vector<AdPlacement> rewards;

  // The listeners capture this, so a journal must stay at its address and live as long as events
  // can arrive; the fixture holds it through a pointer for that.
  Journal(AdMediation& m, engine::World& world) {
    MediationEvents& e = m.events;
    // Sharing one list with the ad events lets tests check, for example, that the game resumes
    // before an ad reports that it closed.
    world.applicationPause.AddListener([this](bool p) { lines.push_back(p ? "pause" : "resume"); });
    Plain(e.initializationCompleted, "initialized");
    e.impressionDataReady.AddListener([this](const std::optional<ImpressionData>& d) {
      lines.push_back("impression");
      if (d) impressions.push_back(*d);
    });
    Plain(e.bannerLoaded, "bannerLoaded");
    Failed(e.bannerLoadFailed, "bannerLoadFailed");
    Plain(e.bannerClicked, "bannerClicked");
    Plain(e.bannerScreenPresented, "bannerScreenPresented");
    Plain(e.bannerScreenDismissed, "bannerScreenDismissed");
    Plain(e.bannerLeftApplication, "bannerLeftApplication");
    Plain(e.interstitialReady, "interstitialReady");
    Failed(e.interstitialLoadFailed, "interstitialLoadFailed");
    Plain(e.interstitialOpened, "interstitialOpened");
    Plain(e.interstitialClicked, "interstitialClicked");
    Plain(e.interstitialShowSucceeded, "interstitialShowSucceeded");
    Failed(e.interstitialShowFailed, "interstitialShowFailed");
    Plain(e.interstitialClosed, "interstitialClosed");
    Plain(e.rewardedVideoOpened, "rewardedOpened");
    Plain(e.rewardedVideoClosed, "rewardedClosed");
    Plain(e.rewardedVideoAvailable, "rewardedAvailable");
    Plain(e.rewardedVideoUnavailable, "rewardedUnavailable");
    Failed(e.rewardedVideoShowFailed, "rewardedShowFailed");
    e.rewardedVideoRewarded.AddListener([this](const AdPlacement& p) {
      lines.push_back("rewarded");
      rewards.push_back(p);
    });
    e.rewardedVideoClicked.AddListener([this](const AdPlacement&) { lines.push_back("rewardedClicked"); });
  }
  void Plain(engine::Event<>& event, std::string name) {
    // The name is captured by value because the listener outlives this call.
    event.AddListener([this, name] { lines.push_back(name); });
  }
  // Keeps the error next to the line, so a test can check the code as well as the event.
  void Failed(engine::Event<const AdError&>& event, std::string name) {
    event.AddListener([this, name](const AdError& e) {
      lines.push_back(name);
      errors.push_back(e);
    });
  }
  // Empties lines alone. Impressions, errors and rewards keep growing over a test, which is why
  // tests look at back() or at the total size.
  std::vector<std::string> TakeLines() { return std::exchange(lines, {}); }
  bool Has(const std::string& name) const { return std::find(lines.begin(), lines.end(), name) != lines.end(); }
};

class MediationTest : public ServicesTest {
 protected:
  // Subscribes, then initialises, and consumes the "initialized" line, so tests start with an
  // empty list. Rewarded videos load without being asked for, and 0.2 s is too short for one to
  // arrive.
  AdMediation& Start(Options options) {
    Services& s = Make(options);
    journal = std::make_unique<Journal>(s.Mediation(), world);
    s.Mediation().SetClientSideCallbacks(true);
    s.Mediation().Init(kKey, kFormats);
    Run(0.2);
    EXPECT_EQ(journal->TakeLines(), std::vector<std::string>{"initialized"});
    return s.Mediation();
  }
  AdMediation& Start() { return Start(Defaults()); }
  // Discards all lines up to the point where the interstitial is loaded, so tests see only what
  // showing it causes.
  AdMediation& StartWithInterstitial() {
    AdMediation& m = Start();
    m.LoadInterstitial();
    Run(0.6);
    journal->TakeLines();
    return m;
  }
  std::unique_ptr<Journal> journal;
};

// Each call is followed by a check that nothing was recorded yet, and only then by a frame.
TEST_F(MediationTest, NothingIsRaisedInsideTheCallThatCausedIt) {
  Services& s = Make();
  Journal j(s.Mediation(), world);
  AdMediation& m = s.Mediation();
  m.Init(kKey, kFormats);
  EXPECT_TRUE(j.lines.empty());
  Run(0.2);
  EXPECT_EQ(j.TakeLines(), std::vector<std::string>{"initialized"});

  m.LoadInterstitial();
  m.LoadBanner(BannerSize::Standard, BannerPosition::Bottom);
  m.ShowRewardedVideo("OpenHint");  // nothing available yet
  EXPECT_TRUE(j.lines.empty());
  // The refused show is answered within one frame, while the two loads take longer and are still
  // silent.
  Frame();
  EXPECT_EQ(j.TakeLines(), std::vector<std::string>{"rewardedShowFailed"});

  // A call made from inside a handler is answered in a later frame step, not inside that handler.
  std::vector<std::string> seenInsideHandler;
  m.events.interstitialReady.AddListener([&] {
    // Whatever the journal gains between here and the end of the show call was raised inside that
    // call; the list of it must stay empty.
    const std::size_t before = j.lines.size();
    m.ShowInterstitial("EndLevel");
    seenInsideHandler.assign(j.lines.begin() + static_cast<long>(before), j.lines.end());
  });
  // Stops in the very frame that reports the ad ready, so the next check shows that the ad did not
  // open in that same frame. The limit of 60 keeps a load that never ends from hanging the test.
  for (int i = 0; i < 60 && !j.Has("interstitialReady"); ++i) Frame();
  ASSERT_TRUE(j.Has("interstitialReady"));
  EXPECT_TRUE(seenInsideHandler.empty());
  EXPECT_FALSE(j.Has("interstitialOpened"));
  Frame();
  EXPECT_TRUE(j.Has("interstitialOpened"));
}

// Initialising succeeds even offline; it is the load that reports the missing connection. Being
// online again does not load an interstitial by itself, so the test asks a second time.
TEST_F(MediationTest, FailedInterstitialLoadRaisesLoadFailedAndARetrySucceeds) {
  Options o = Defaults();
  o.offline = true;
  AdMediation& m = Start(o);
  m.LoadInterstitial();
  Run(0.6);
  ASSERT_EQ(journal->TakeLines(), std::vector<std::string>{"interstitialLoadFailed"});
  EXPECT_EQ(journal->errors.back().code, AdErrorCode::NoInternet);
  EXPECT_FALSE(m.IsInterstitialReady());

  services->GetNetwork().SetReachable(true);
  m.LoadInterstitial();
  Run(0.6);
  EXPECT_EQ(journal->TakeLines(), std::vector<std::string>{"interstitialReady"});
  EXPECT_TRUE(m.IsInterstitialReady());
}

// Half the loads are filled; reloading at once on every failure, as the scheduler does, meets both
// outcomes, and the same seed meets them in the same order.
std::vector<std::string> LoadUntilFilledTwentyTimes(std::uint64_t seed) {
  // Each run gets a world and services of its own, so two runs with the same seed start from the
  // same state.
  engine::World world;
  Options o;
  o.adsConfig = outside_test::QuickAds();
  o.adsConfig->interstitial.fillRate = 0.5;
  o.seed = seed;
  std::string error;
  Services* s = Services::Create(world, o, error);
  AdMediation& m = s->Mediation();
  std::vector<std::string> outcomes;
  int filled = 0;
  // From here on the handlers drive each other: initialised loads, failed loads again, ready
  // shows, closed loads the next. The loop below only steps time.
  m.events.interstitialLoadFailed.AddListener([&](const AdError& e) {
    outcomes.push_back(e.code == AdErrorCode::NoFill ? "no fill" : "other");
    m.LoadInterstitial();
  });
  m.events.interstitialReady.AddListener([&] {
    outcomes.push_back("ready");
    // The twentieth ad is not shown, so it never closes and no further load follows.
    if (++filled < 20) {
      m.ShowInterstitial("EndLevel");
    }
  });
  m.events.interstitialClosed.AddListener([&] { m.LoadInterstitial(); });
  m.events.initializationCompleted.AddListener([&] { m.LoadInterstitial(); });
  m.Init(kKey, {AdFormat::Interstitial});
  // At most 200 seconds of game time, 12000 frames, so a chain that stalls ends as a wrong count
  // and not as a hang.
  for (int i = 0; i < 60 * 200 && filled < 20; ++i) world.Frame(1.0 / 60);
  return outcomes;
}

// The first three counts make sure that the run met both outcomes and no other error, since a list
// of "ready" alone would match under any seed. The last check relies on seeds 7 and 8 giving
// different sequences.
TEST(MediationSeed, FillsFollowTheSeed) {
  const auto first = LoadUntilFilledTwentyTimes(7);
  EXPECT_EQ(std::count(first.begin(), first.end(), "ready"), 20);
  EXPECT_GT(std::count(first.begin(), first.end(), "no fill"), 0);
  EXPECT_EQ(std::count(first.begin(), first.end(), "other"), 0);
  EXPECT_EQ(LoadUntilFilledTwentyTimes(7), first);
  EXPECT_NE(LoadUntilFilledTwentyTimes(8), first);
}

TEST_F(MediationTest, ShownInterstitialPausesTheGameAndClosesAfterItsDuration) {
  AdMediation& m = StartWithInterstitial();
  auto& counter = world.CreateObject("Counter").AddComponent<outside_test::FrameCounter>();
  Frame();
  m.ShowInterstitial("EndLevel");
  Frame();
  EXPECT_EQ(journal->TakeLines(), (std::vector<std::string>{"pause", "interstitialOpened",
                                                             "interstitialShowSucceeded", "impression"}));
  ASSERT_EQ(journal->impressions.size(), 1u);
  const ImpressionData& d = journal->impressions[0];
  EXPECT_EQ(d.adNetwork, "Test Network");
  EXPECT_EQ(d.adUnit, "interstitial");
  EXPECT_EQ(d.instanceName, "Bidding");
  EXPECT_EQ(d.placement, "EndLevel");
  EXPECT_EQ(d.country, "US");
  EXPECT_FALSE(d.encryptedCpm.empty());
  ASSERT_TRUE(d.revenue.has_value());
  // The base is 0.006 * 0.5 = 0.003 and the spread a quarter of that, so values from 0.00225 to
  // 0.00375 pass; 1e-12 allows for rounding at the edges.
  EXPECT_NEAR(*d.revenue, 0.006 * 0.5, 0.006 * 0.5 * 0.25 + 1e-12);  // no consent given: half price

  // The game stands still underneath: no frames, no clock.
  EXPECT_TRUE(world.IsApplicationPaused());
  // Taken while the ad is up and compared after 2.8 s of stepping, during which neither the clock
  // nor the counter may move.
  const double clock = world.GetTime().time;
  const int frames = counter.frames;
  Run(2.8);
  EXPECT_TRUE(journal->lines.empty());
  EXPECT_EQ(world.GetTime().time, clock);
  EXPECT_EQ(counter.frames, frames);
  EXPECT_EQ(services->Screen().Layout().fullScreen->countdown, "CLOSES IN 1");

  // 3.1 s in total takes the ad past its end, and the world resumes before the close is reported.
  Run(0.3);
  EXPECT_EQ(journal->TakeLines(), (std::vector<std::string>{"resume", "interstitialClosed"}));
  EXPECT_FALSE(services->Screen().IsCovering());
  // The counter can only move again in a frame after the close.
  Frame();
  EXPECT_GT(counter.frames, frames);
  EXPECT_FALSE(m.IsInterstitialReady());  // shown once; the scheduler loads the next
}

// A press on the same spot means two things: a click on the ad while the control is hidden, and a
// close once it is visible.
TEST_F(MediationTest, CloseControlClosesTheInterstitialOnceItHasAppeared) {
  AdMediation& m = StartWithInterstitial();
  m.ShowInterstitial("EndLevel");
  Frame();
  journal->TakeLines();
  // Copied by value, because the position is used again after later frames have rebuilt the
  // layout.
  const AdOverlayLayout::FullScreen up = *services->Screen().Layout().fullScreen;
  EXPECT_FALSE(up.closeVisible);
  // Before the control appears, a press there lands on the ad itself.
  Tap(Centre(up.closeControl));
  EXPECT_EQ(journal->TakeLines(), std::vector<std::string>{"interstitialClicked"});
  EXPECT_TRUE(services->Screen().IsCovering());
  Run(1.0);
  ASSERT_TRUE(services->Screen().Layout().fullScreen->closeVisible);
  Tap(Centre(up.closeControl));
  EXPECT_EQ(journal->TakeLines(), (std::vector<std::string>{"resume", "interstitialClosed"}));
}

// One way for a rewarded video to end, with the exact events that must follow.
struct RewardedCase {
  friend void PrintTo(const RewardedCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  double closeAtSeconds;  // < 0: watched to the end
  bool clientSideCallbacks;
  std::vector<std::string> endEvents;
};

// Adds the parameter to the existing fixture. TestWithParam would bring in a second testing::Test
// base.
class RewardedTest : public MediationTest, public testing::WithParamInterface<RewardedCase> {};

// Shows a video, ends it as the case says, and compares what follows. Since no test code asks for
// a video, both the first one and the one after the show must load by themselves.
TEST_P(RewardedTest, TheRewardComesOnlyForAVideoWatchedToTheEnd) {
  const RewardedCase& c = GetParam();
  AdMediation& m = Start();
  m.SetClientSideCallbacks(c.clientSideCallbacks);
  Run(0.6);
  ASSERT_TRUE(m.IsRewardedVideoAvailable());
  EXPECT_EQ(journal->TakeLines(), std::vector<std::string>{"rewardedAvailable"});
  m.ShowRewardedVideo("OpenHint");
  Frame();
  // Showing uses up the loaded video, so "rewardedUnavailable" comes with the opening and not with
  // the end.
  EXPECT_EQ(journal->TakeLines(),
            (std::vector<std::string>{"pause", "rewardedOpened", "rewardedUnavailable", "impression"}));
  EXPECT_EQ(journal->impressions.back().adUnit, "rewarded");
  EXPECT_EQ(journal->impressions.back().placement, "OpenHint");
  EXPECT_EQ(services->Screen().Layout().fullScreen->countdown, "REWARD IN 5");
  // Closing early presses the control after 2 of the 5 seconds; 5.1 s goes just past the end.
  if (c.closeAtSeconds >= 0) {
    Run(c.closeAtSeconds);
    Tap(Centre(services->Screen().Layout().fullScreen->closeControl));
  } else {
    Run(5.1);
  }
  EXPECT_EQ(journal->TakeLines(), c.endEvents);
  // Runs zero times in cases without a reward. Whether one was due is settled by the comparison
  // above; this checks only what it contained.
  for (const AdPlacement& p : journal->rewards) {
    EXPECT_EQ(p.name, "OpenHint");
    EXPECT_EQ(p.rewardName, "Hint");
    EXPECT_EQ(p.rewardAmount, 1);
  }
  Run(0.6);  // the next video loads by itself
  EXPECT_EQ(journal->TakeLines(), std::vector<std::string>{"rewardedAvailable"});
}

// The reward comes after the game resumes and before the close. With client-side callbacks off, a
// video watched to the end looks the same to the game as one closed early.
INSTANTIATE_TEST_SUITE_P(
    Endings, RewardedTest,
    testing::Values(RewardedCase{"ClosedEarly", 2.0, true, {"resume", "rewardedClosed"}},
                    RewardedCase{"WatchedToTheEnd", -1, true, {"resume", "rewarded", "rewardedClosed"}},
                    RewardedCase{"WatchedWithoutClientSideCallbacks", -1, false, {"resume", "rewardedClosed"}}),
    [](const testing::TestParamInfo<RewardedCase>& info) { return std::string(info.param.name); });

// No interstitial was requested, and a fill rate of 0 keeps the automatic video away, so both
// shows have nothing to show.
TEST_F(MediationTest, ShowWithNothingLoadedFailsWithoutCoveringTheGame) {
  Options o = Defaults();
  o.adsConfig->rewardedVideo.fillRate = 0;
  AdMediation& m = Start(o);
  Run(0.6);
  journal->TakeLines();
  m.ShowInterstitial("EndLevel");
  m.ShowRewardedVideo("OpenHint");
  Frame();
  EXPECT_EQ(journal->TakeLines(), (std::vector<std::string>{"interstitialShowFailed", "rewardedShowFailed"}));
  // Entry 0 is the interstitial's failure, because nothing before the two shows recorded an error.
  EXPECT_EQ(journal->errors[0].code, AdErrorCode::NotReady);
  EXPECT_FALSE(world.IsApplicationPaused());
}

// Both shows are requested before the same frame. The first one wins, and the second fails without
// using up its video.
TEST_F(MediationTest, OneFullScreenAdAtATime) {
  AdMediation& m = StartWithInterstitial();
  Run(0.6);  // and a rewarded video
  journal->TakeLines();
  m.ShowInterstitial("EndLevel");
  m.ShowRewardedVideo("OpenHint");
  Frame();
  EXPECT_EQ(journal->TakeLines(), (std::vector<std::string>{"pause", "interstitialOpened", "interstitialShowSucceeded",
                                                             "impression", "rewardedShowFailed"}));
  EXPECT_EQ(journal->errors.back().code, AdErrorCode::AlreadyShowing);
  EXPECT_TRUE(m.IsRewardedVideoAvailable());  // still there for later
}

TEST_F(MediationTest, BannerShowsAtItsPositionAndSizeAndTheNextOneReplacesIt) {
  AdMediation& m = Start();
  journal->TakeLines();
  m.LoadBanner(BannerSize::Standard, BannerPosition::Bottom);
  // Called before the banner has loaded: the wish to display is kept and takes effect when the
  // load completes.
  m.DisplayBanner();
  Run(0.3);
  EXPECT_EQ(journal->TakeLines(), (std::vector<std::string>{"bannerLoaded", "impression"}));
  EXPECT_EQ(journal->impressions.back().adUnit, "banner");
  // 320 x 50 at two pixels per unit on a 1280 x 720 screen, centred on the bottom edge.
  auto banner = services->Screen().Layout().banner;
  ASSERT_TRUE(banner.has_value());
  // (1280 - 640) / 2 = 320 from the left, and 720 - 100 = 620 from the top.
  EXPECT_EQ(banner->area.x, 320);
  EXPECT_EQ(banner->area.y, 620);
  EXPECT_EQ(banner->area.w, 640);
  EXPECT_EQ(banner->area.h, 100);

  m.LoadBanner(BannerSize::MediumRectangle, BannerPosition::Top);
  EXPECT_FALSE(services->Screen().HasBanner());  // the old one is gone at once
  m.DisplayBanner();
  Run(0.3);
  banner = services->Screen().Layout().banner;
  ASSERT_TRUE(banner.has_value());
  // At two pixels per unit, 600 x 500 pixels is a banner of 300 x 250 units, now touching the top
  // edge.
  EXPECT_EQ(banner->area.y, 0);
  EXPECT_EQ(banner->area.w, 600);
  EXPECT_EQ(banner->area.h, 500);

  Run(10.0);  // a displayed banner shows a new ad now and then
  // Nothing has been taken since the second banner was loaded, so the count is that banner's first
  // impression plus one refresh.
  EXPECT_EQ(std::count(journal->lines.begin(), journal->lines.end(), "impression"), 2);

  m.DestroyBanner();
  // Gone at once; the later check makes sure that no pending refresh brings it back.
  EXPECT_FALSE(services->Screen().Layout().banner.has_value());
  Run(0.5);
  EXPECT_FALSE(services->Screen().HasBanner());
}

// Loading and displaying are separate: the loaded banner waits, and a later display call needs
// only one frame.
TEST_F(MediationTest, BannerLoadedWithoutDisplayStaysOffScreen) {
  AdMediation& m = Start();
  m.LoadBanner(BannerSize::Standard, BannerPosition::Bottom);
  Run(0.3);
  EXPECT_TRUE(journal->Has("bannerLoaded"));
  EXPECT_FALSE(services->Screen().HasBanner());
  m.DisplayBanner();
  Frame();
  EXPECT_TRUE(services->Screen().HasBanner());
}

TEST_F(MediationTest, PressOnTheBannerOpensTheAdvertiserPageOverTheGame) {
  Options o = Defaults();
  // Without videos, no "rewardedAvailable" can slip into the exact lists compared below.
  o.adsConfig->rewardedVideo.fillRate = 0;
  AdMediation& m = Start(o);
  m.LoadBanner(BannerSize::Standard, BannerPosition::Bottom);
  m.DisplayBanner();
  Run(0.3);
  journal->TakeLines();
  Tap(Centre(services->Screen().Layout().banner->area));
  EXPECT_EQ(journal->TakeLines(), (std::vector<std::string>{"bannerClicked", "pause", "bannerScreenPresented"}));
  EXPECT_EQ(services->Screen().CoveringKind(), FullScreenKind::AdvertiserPage);
  // The page closes by itself in this time, and the banner underneath is still there afterwards.
  Run(1.1);
  EXPECT_EQ(journal->TakeLines(), (std::vector<std::string>{"resume", "bannerScreenDismissed"}));
  EXPECT_TRUE(services->Screen().HasBanner());
}

TEST_F(MediationTest, ConsentRaisesWhatAnImpressionPays) {
  Options o = Defaults();
  // With no spread the revenue is fixed, so it can be compared exactly: 0.0003 without consent and
  // 0.0006 with it.
  o.adsConfig->revenueSpread = 0;
  AdMediation& m = Start(o);
  m.LoadBanner(BannerSize::Standard, BannerPosition::Bottom);
  m.DisplayBanner();
  Run(0.3);
  m.SetConsent(true);
  // The first impression keeps the price it was reported with, so a second banner is needed to see
  // the new one.
  m.LoadBanner(BannerSize::Standard, BannerPosition::Bottom);
  m.DisplayBanner();
  Run(0.3);
  ASSERT_EQ(journal->impressions.size(), 2u);
  EXPECT_DOUBLE_EQ(*journal->impressions[0].revenue, 0.0006 * 0.5);
  EXPECT_DOUBLE_EQ(*journal->impressions[1].revenue, 0.0006);
}

// The impression itself is still reported. Its revenue is absent, which is different from a
// revenue of zero.
TEST_F(MediationTest, ImpressionOfANetworkThatReportsNoRevenueHasNone) {
  Options o = Defaults();
  o.adsConfig->networks[0].reportsRevenue = false;
  AdMediation& m = Start(o);
  m.LoadBanner(BannerSize::Standard, BannerPosition::Bottom);
  m.DisplayBanner();
  Run(0.3);
  ASSERT_EQ(journal->impressions.size(), 1u);
  EXPECT_FALSE(journal->impressions[0].revenue.has_value());
}

TEST_F(MediationTest, MalformedAppKeyFailsInitialisationAndKeysAreNeverLogged) {
  // Has to come before the failing Init, which logs the one error counted below.
  log.ExpectErrors();
  Services& s = Make();
  Journal j(s.Mediation(), world);
  s.Mediation().CheckIntegration();
  s.Mediation().Init("NOT-A-KEY", kFormats);
  Run(0.2);
  EXPECT_FALSE(j.Has("initialized"));
  EXPECT_EQ(log.Count("initialisation failed"), 1);
  EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 1);
  // After a failed initialisation a load is still answered, with an error of its own in the next
  // frame.
  s.Mediation().LoadInterstitial();
  Frame();
  ASSERT_EQ(j.TakeLines(), std::vector<std::string>{"interstitialLoadFailed"});
  EXPECT_EQ(j.errors.back().code, AdErrorCode::NotInitialised);

  // A good key, used through a whole show, never reaches the log either.
  engine::World other;
  std::string error;
  Options o = Defaults();
  Services* good = Services::Create(other, o, error);
  good->Mediation().Init(kKey, kFormats);
  for (int i = 0; i < 60; ++i) other.Frame(kStep);
  // Proves that the log was captured at all; otherwise the two checks for absent keys would pass
  // on an empty log.
  EXPECT_TRUE(log.Contains("integration check done"));
  EXPECT_FALSE(log.Contains("NOT-A-KEY"));
  EXPECT_FALSE(log.Contains(kKey));
}

// With tracking on, losing the network withdraws a video that was already loaded, and regaining it
// loads a new one without any call from the game.
TEST_F(MediationTest, NetworkStateTrackingWithdrawsTheVideoOfflineAndReloadsOnline) {
  AdMediation& m = Start();
  m.SetNetworkStateTracking(true);
  Run(0.6);
  ASSERT_TRUE(m.IsRewardedVideoAvailable());
  journal->TakeLines();
  services->GetNetwork().SetReachable(false);
  // The change of network is reported in the next frame, not inside SetReachable.
  EXPECT_TRUE(journal->lines.empty());
  Frame();
  EXPECT_EQ(journal->TakeLines(), std::vector<std::string>{"rewardedUnavailable"});
  Run(3.0);  // no retries while offline
  EXPECT_TRUE(journal->lines.empty());
  services->GetNetwork().SetReachable(true);
  Run(0.6);
  EXPECT_EQ(journal->TakeLines(), std::vector<std::string>{"rewardedAvailable"});
}

}  // namespace
