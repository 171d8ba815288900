// App-open ads: the tier walk, the start-up show, freshness, the show rules and the banner.
#include <gtest/gtest.h>

#include "game/ads/ads_service.h"
#include "tests/game/ads/game_run.h"

using namespace std::chrono_literals;
using game_test::GameRun;
using outside::FullScreenKind;

namespace {

// Drives the ads service's app-open side through a simulated run and judges it by the load count,
// log lines, flags and what covers the screen. A test picks the fill rates, creates the service,
// calls OpenAdsInitialize and then runs frames, because loads, shows and closings arrive only as
// game time passes. Leaving and returning supplies the foreground event that shows a held ad or
// starts a load. The wall clock stays fixed while frames run, so an ad ages only when a test
// advances the clock.
const char* const kUnits[] = {"pub-5081736492/2001", "pub-5081736492/2002", "pub-5081736492/2003"};

class AppOpenTest : public game_test::GameRunTest {
 protected:
  // Fill rates of the three units, tier 1 to tier 3.
  GameRun& StartWithUnits(double tier1, double tier2, double tier3) {
    game_test::RunOptions options;
    options.ads.appOpenUnitFillRates = {{kUnits[0], tier1}, {kUnits[1], tier2}, {kUnits[2], tier3}};
    GameRun& r = Start(options);
    // Created but not yet initialised, so a test can look at the load count or put up a banner
    // before the first load starts.
    ads = std::make_unique<Services::AdsService>(*r.registry);
    return r;
  }
  // Initialised, the start-up ad shown and closed, and the next ad held.
  GameRun& StartWithHeldAd() {
    GameRun& r = StartWithUnits(1, 1, 1);
    ads->OpenAdsInitialize();
    // Half a second covers initialisation, the first load and the show. The 2.5 seconds below
    // cover the ad's run, its close and the load that follows.
    r.Run(0.5);
    // EXPECT rather than ASSERT, since googletest's fatal assertions need a function returning
    // void and this one returns the run.
    EXPECT_EQ(r.Covering(), FullScreenKind::AppOpen);
    r.Run(2.5);
    EXPECT_FALSE(r.Covering());
    EXPECT_TRUE(ads->HasAppOpenAd());
    EXPECT_FALSE(ads->IsOpenAdRequesting());
    return r;
  }
  void TearDown() override {
    // The service was built on the run's registry, so it has to go before the base class destroys
    // the run.
    ads.reset();
    GameRunTest::TearDown();
  }
  std::vector<std::string> AppOpenLines() const {
    std::vector<std::string> lines;
    // Keeps the log's order, which the tier walk is compared against. Finding the prefix at
    // position 0 makes each test a "starts with" check.
    for (const engine::LogLine& line : log.Lines())
      if (line.text.rfind("Start request", 0) == 0 || line.text.rfind("Failed to load", 0) == 0)
        lines.push_back(line.text);
    return lines;
  }

  std::unique_ptr<Services::AdsService> ads;
};

TEST_F(AppOpenTest, TiersOneAndTwoFailThenThreeFillsAndTheStartUpAdShows) {
  GameRun& r = StartWithUnits(0, 0, 1);
  ads->OpenAdsInitialize();
  // Initialising loads nothing by itself; the first request needs frames to run.
  EXPECT_EQ(r.AppOpen().LoadCount(), 0);
  r.Run(1.2);
  EXPECT_EQ(r.AppOpen().LoadCount(), 3);
  EXPECT_EQ(AppOpenLines(), (std::vector<std::string>{"Start request Open App Ads Tier 1",
                                                      "Failed to load the ad. (reason: no fill), tier 1",
                                                      "Start request Open App Ads Tier 2",
                                                      "Failed to load the ad. (reason: no fill), tier 2",
                                                      "Start request Open App Ads Tier 3"}));
  // The index is back at 1 although tier 3 filled, so the next walk starts from the top.
  EXPECT_EQ(ads->TierIndex(), 1);
  EXPECT_TRUE(ads->HasAppOpenAd());
  EXPECT_TRUE(ads->ShowFirstOpen());
  EXPECT_EQ(r.Covering(), FullScreenKind::AppOpen);
  EXPECT_TRUE(ads->IsShowingAd());
  EXPECT_TRUE(log.Contains("Recorded ad impression"));
  // Only the start of the amount is matched, leaving its later digits free.
  EXPECT_TRUE(log.Contains("Received paid event. (currency: USD, value: 0.0"));
  // App-open revenue goes to neither peer.
  EXPECT_TRUE(game_test::ReadRecords(Analytics(), "name", "ad_impression").empty());
  EXPECT_TRUE(game_test::ReadRecords(Attribution(), "kind", "ad_revenue").empty());
}

TEST_F(AppOpenTest, AllTiersFailThenNothingUntilTheNextForeground) {
  GameRun& r = StartWithUnits(0, 0, 0);
  ads->OpenAdsInitialize();
  r.Run(1.2);
  EXPECT_EQ(r.AppOpen().LoadCount(), 3);
  EXPECT_EQ(ads->TierIndex(), 1);
  EXPECT_FALSE(ads->HasAppOpenAd());
  EXPECT_FALSE(ads->IsOpenAdRequesting());
  // Five idle seconds show that a walk that failed on every tier is not retried on a timer.
  r.Run(5.0);
  EXPECT_EQ(r.AppOpen().LoadCount(), 3);
  EXPECT_FALSE(ads->ShowFirstOpen());

  r.LeaveAndReturn();
  EXPECT_TRUE(log.Contains("App State is Background"));
  EXPECT_TRUE(log.Contains("App State is Foreground"));
  // Three loads from the first walk plus one new tier 1 request. Only one frame has run since the
  // return, too early for that request to fail and move on to tier 2.
  EXPECT_EQ(r.AppOpen().LoadCount(), 4);
  EXPECT_EQ(log.Count("Start request Open App Ads Tier 1"), 2);
}

struct FreshnessCase {
  friend void PrintTo(const FreshnessCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  std::chrono::minutes age;
  bool shows;
};

class FreshnessTest : public AppOpenTest, public testing::WithParamInterface<FreshnessCase> {};

TEST_P(FreshnessTest, ForegroundShowsAnAdYoungerThanFourHoursAndReloadsAnOlderOne) {
  GameRun& r = StartWithHeldAd();
  ASSERT_TRUE(ads->AppOpenAdLoadTime());
  // Exact equality holds because the clock has not moved since the fixture fixed it.
  EXPECT_EQ(*ads->AppOpenAdLoadTime(), engine::Clock::UtcNow());
  const int loads = r.AppOpen().LoadCount();
  // Ages the ad without running a frame, so nothing else happens in between.
  engine::Clock::Advance(GetParam().age);
  r.LeaveAndReturn();
  r.Frame();
  EXPECT_EQ(r.Covering() == FullScreenKind::AppOpen, GetParam().shows);
  // A shown ad brings no load yet, as the next one is asked for after it closes. An ad that is too
  // old costs one load at once.
  EXPECT_EQ(r.AppOpen().LoadCount(), GetParam().shows ? loads : loads + 1);
  EXPECT_EQ(ads->IsOpenAdRequesting(), !GetParam().shows);
}

// The limit is exclusive: 239 minutes still shows, while exactly 240 already reloads.
INSTANTIATE_TEST_SUITE_P(Ages, FreshnessTest,
                         testing::Values(FreshnessCase{"ThreeHours59", 3h + 59min, true},
                                         FreshnessCase{"FourHours", 4h, false},
                                         FreshnessCase{"FiveHours", 5h, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AppOpenTest, BannerMakesWayForTheAdAndIsRequestedAgainAfterIt) {
  GameRun& r = StartWithUnits(1, 1, 1);
  r.Run(0.2);  // the mediation SDK is up
  ads->ShowBannerAds();
  r.Run(0.3);
  ASSERT_TRUE(r.Mediation().IsBannerOnScreen());
  ads->OpenAdsInitialize();
  r.Run(0.5);
  ASSERT_EQ(r.Covering(), FullScreenKind::AppOpen);
  // This flag remembers that a banner was up when the ad took over, while IsBannerShow already
  // reads false. It decides whether a banner is requested after the close.
  EXPECT_TRUE(ads->IsBannerShowWhenShowOpenAds());
  EXPECT_FALSE(ads->IsBannerShow());
  EXPECT_FALSE(r.Outside().Screen().HasBanner());
  r.Run(2.0);
  ASSERT_FALSE(r.Covering());
  EXPECT_FALSE(ads->IsShowingAd());
  EXPECT_TRUE(ads->IsBannerShow());
  r.Run(0.3);
  EXPECT_TRUE(r.Mediation().IsBannerOnScreen());
}

TEST_F(AppOpenTest, WithoutABannerNoneIsRequestedAfterTheAd) {
  GameRun& r = StartWithHeldAd();
  EXPECT_FALSE(ads->IsBannerShowWhenShowOpenAds());
  EXPECT_FALSE(ads->IsBannerShow());
  EXPECT_FALSE(r.Mediation().IsBannerOnScreen());
}

TEST_F(AppOpenTest, NoShowAndNoLoadWhileARewardedVideoIsFlagged) {
  GameRun& r = StartWithHeldAd();
  const int loads = r.AppOpen().LoadCount();
  ASSERT_TRUE(ads->IsRewardedReady());
  ads->ShowRewardedAd("OpenHint");
  r.Frame();
  ASSERT_EQ(r.Covering(), FullScreenKind::RewardedVideo);
  r.Run(5.1);
  ASSERT_FALSE(r.Covering());
  ASSERT_TRUE(ads->IsRewardShow());  // within its last second

  r.LeaveAndReturn();
  r.Frame();
  // Proves the foreground event did arrive, so the missing show and load come from the rewarded
  // flag.
  EXPECT_EQ(log.Count("App State is Foreground"), 1);
  EXPECT_FALSE(r.Covering());
  EXPECT_EQ(r.AppOpen().LoadCount(), loads);

  r.Run(1.0);
  ASSERT_FALSE(ads->IsRewardShow());
  r.LeaveAndReturn();
  r.Frame();
  EXPECT_EQ(r.Covering(), FullScreenKind::AppOpen);
}

TEST_F(AppOpenTest, NoShowWhileAnInterstitialIsUp) {
  GameRun& r = StartWithHeldAd();
  // The first interstitial may show only strictly after the service's creation time, and the clock
  // has stood still since then.
  engine::Clock::Advance(1s);
  ads->ShowLimitInterstitialAd();
  ASSERT_TRUE(ads->IsInterstitialShow());
  ads->ShowAdIfAvailable();  // as a foreground in the same frame would
  r.Frame();
  EXPECT_EQ(r.Covering(), FullScreenKind::Interstitial);
  // The refused show does not use up the held ad.
  EXPECT_TRUE(ads->HasAppOpenAd());
}

TEST_F(AppOpenTest, AFailedShowAsksForANewAdAndRestoresTheBanner) {
  GameRun& r = StartWithHeldAd();
  ads->ShowBannerAds();
  r.Run(0.3);
  const int loads = r.AppOpen().LoadCount();
  // The ad is asked to show while the application is still in the background: it cannot go up.
  r.world->SetApplicationPaused(true);
  ads->ShowAdIfAvailable();
  // The banner is hidden when the show is requested, before its outcome is known.
  EXPECT_FALSE(ads->IsBannerShow());
  // Delivers the queued failure without running a frame.
  r.Outside().Queue().Pump(0.0);
  r.world->SetApplicationPaused(false);
  EXPECT_FALSE(ads->IsShowingAd());
  EXPECT_EQ(r.AppOpen().LoadCount(), loads + 1);
  EXPECT_TRUE(ads->IsBannerShow());
  r.Run(0.4);
  EXPECT_TRUE(ads->HasAppOpenAd());
  EXPECT_TRUE(r.Mediation().IsBannerOnScreen());
}

TEST_F(AppOpenTest, AForegroundDuringALoadStartsAnotherLoad) {
  GameRun& r = StartWithUnits(1, 1, 1);
  ads->OpenAdsInitialize();
  r.Run(0.5);
  // Stops at 2.6 seconds in total, short of the 3.0 that StartWithHeldAd allows for the second
  // load to finish.
  r.Run(2.1);  // the start-up ad closed; the next load is in flight
  ASSERT_FALSE(r.Covering());
  ASSERT_TRUE(ads->IsOpenAdRequesting());
  const int loads = r.AppOpen().LoadCount();
  r.LeaveAndReturn();
  EXPECT_EQ(r.AppOpen().LoadCount(), loads + 1);
  r.Run(0.5);
  EXPECT_TRUE(ads->HasAppOpenAd());
  EXPECT_FALSE(ads->IsOpenAdRequesting());
  EXPECT_FALSE(r.Covering());  // later loads wait for the next foreground
}

TEST_F(AppOpenTest, InitialisationWithoutAStatusDoesNothing) {
  // An SDK whose initialisation completes without a status.
  class NoStatusAppOpen final : public outside::AppOpenAds {
   public:
    void SetPauseAppInBackgroundOnIos(bool) override {}
    void SetEventsOnMainThread(bool) override {}
    void SetRequestConfiguration(const outside::AppOpenRequestSettings&) override {}
    // Completes inside the call with a null status, so the results can be checked without running
    // frames.
    void Initialize(std::function<void(const outside::AppOpenInitStatus*)> completion) override { completion(nullptr); }
    void Load(const std::string&, outside::ScreenOrientation, const outside::AppOpenRequest&,
              outside::AppOpenLoadCompletion) override {
      ++loads;
    }
    int loads = 0;
  } appOpen;
  // Uses the plain Start because StartWithUnits would create a service on the run's own app-open
  // SDK.
  GameRun& r = Start();
  Services::OutsidePeers outside = Services::OutsidePeers::Of(r.world.get());
  // The run's own peers, with only the app-open SDK replaced.
  Services::OutsidePeers peers{outside.mediation, appOpen, outside.analytics, outside.attribution, outside.remote,
                               outside.build};
  ads = std::make_unique<Services::AdsService>(*r.registry, peers);
  ads->OpenAdsInitialize();
  EXPECT_EQ(appOpen.loads, 0);
  EXPECT_EQ(appOpen.appStateChanged.ListenerCount(), 0);
  // appOpen is local to this test and is gone before TearDown runs, so the service using it must
  // be destroyed here.
  ads.reset();
}

}  // namespace
