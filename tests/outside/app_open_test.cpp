/*
 * Exercises the local app-open ads: initialising, loading by tier, showing, refusing, and
 * reporting when the application leaves and returns. Answers arrive through callbacks and events
 * while the test steps time with Run or Frame, so the tests make a call, step, and then compare
 * what was recorded. LoadFromTier writes each outcome to walk and keeps a loaded ad in held, which
 * LoadOne hands to the tests that show it.
 */
#include <gtest/gtest.h>

#include "outside/ads/local_app_open.h"
#include "services_fixture.h"

using namespace outside;
using outside_test::ServicesTest;

namespace {

class AppOpenTest : public ServicesTest {
 protected:
  // Units 1 and 2 never fill, unit 3 always does, as the game's three-tier walk needs to be tried.
  Options TieredOptions() {
    Options o = Defaults();
    // Rates of exactly 0 and 1 leave nothing to chance, so the tests can expect fixed outcomes.
    o.adsConfig->appOpenUnitFillRates = {{"pub-5081736492/2001", 0.0}, {"pub-5081736492/2002", 0.0},
                                         {"pub-5081736492/2003", 1.0}};
    return o;
  }
  // Requires that the callback does not run inside Initialize and has run 0.2 s later. An ASSERT
  // here leaves only the function or lambda it stands in, not the calling test.
  void Initialise(AppOpenAds& ads) {
    bool done = false;
    ads.Initialize([&](const AppOpenInitStatus* status) {
      done = true;
      ASSERT_NE(status, nullptr);
      EXPECT_FALSE(status->adapters.empty());
    });
    EXPECT_FALSE(done);
    Run(0.2);
    ASSERT_TRUE(done);
  }
  // Loads `tier`; on an error tries the next tier at once, up to tier 3.
  void LoadFromTier(int tier) {
    const std::string unit = services->Build().AppOpenAdUnit(tier);
    // The callback runs after this function has returned, so tier and unit are captured by value.
    services->AppOpen().Load(unit, ScreenOrientation::LandscapeLeft, AppOpenRequest{},
                             [this, tier, unit](std::shared_ptr<AppOpenAd> ad, const AdError* error) {
                               if (error) {
                                 walk.push_back(unit + " failed: " + error->message);
                                 // The next load is started from inside the failure callback. A
                                 // failure at tier 3 ends the walk with held unchanged.
                                 if (tier < 3) LoadFromTier(tier + 1);
                                 return;
                               }
                               walk.push_back(unit + " loaded");
                               held = std::move(ad);
                             });
  }
  // Starts at tier 3, which always fills under TieredOptions. The caller and held then share the
  // ad, so dropping it takes a reset of both.
  std::shared_ptr<AppOpenAd> LoadOne() {
    LoadFromTier(3);
    Run(0.4);
    EXPECT_NE(held, nullptr);
    return held;
  }
  std::vector<std::string> walk;
  std::shared_ptr<AppOpenAd> held;
};

TEST_F(AppOpenTest, UnitsOneAndTwoFailAndUnitThreeFills) {
  Services& s = Make(TieredOptions());
  Initialise(s.AppOpen());
  LoadFromTier(1);
  Run(1.0);
  EXPECT_EQ(walk, (std::vector<std::string>{"pub-5081736492/2001 failed: no fill", "pub-5081736492/2002 failed: no fill",
                                            "pub-5081736492/2003 loaded"}));
  EXPECT_NE(held, nullptr);
}

// Brackets the latency: no answer after 0.25 s, one answer after 0.35 s.
TEST_F(AppOpenTest, LoadAnswersAfterItsLatencyNeverInsideTheCall) {
  Services& s = Make(TieredOptions());
  Initialise(s.AppOpen());
  LoadFromTier(3);
  EXPECT_TRUE(walk.empty());
  Run(0.25);
  EXPECT_TRUE(walk.empty());
  Run(0.1);
  EXPECT_EQ(walk.size(), 1u);
}

TEST_F(AppOpenTest, ShownAdCoversTheGameAndReportsOpenedImpressionPaidAndClosed) {
  Services& s = Make(TieredOptions());
  Initialise(s.AppOpen());
  std::shared_ptr<AppOpenAd> ad = LoadOne();
  std::vector<std::string> events;
  PaidValue paid;
  ad->paid.AddListener([&](const PaidValue& v) {
    events.push_back("paid");
    paid = v;
  });
  ad->impressionRecorded.AddListener([&] { events.push_back("impression"); });
  ad->fullScreenOpened.AddListener([&] { events.push_back("opened"); });
  ad->fullScreenClosed.AddListener([&] { events.push_back("closed"); });
  ad->fullScreenFailed.AddListener([&](const AdError& e) { events.push_back("failed: " + e.message); });
  std::vector<AppState> states;
  s.AppOpen().appStateChanged.AddListener([&](AppState st) { states.push_back(st); });

  ad->Show();
  // Show only asks for the ad; its events come in the next frame, in the order compared below.
  EXPECT_TRUE(events.empty());
  Frame();
  EXPECT_EQ(events, (std::vector<std::string>{"opened", "impression", "paid"}));
  EXPECT_EQ(paid.currencyCode, "USD");
  EXPECT_GT(paid.value, 0);
  EXPECT_TRUE(world.IsApplicationPaused());
  EXPECT_EQ(s.Screen().CoveringKind(), FullScreenKind::AppOpen);

  held.reset();  // the game may drop its reference; the ad stays up until it closes
  ad.reset();
  // Long enough for the ad to close by itself, with no reference left on the test's side.
  Run(2.1);
  EXPECT_EQ(events.back(), "closed");
  EXPECT_FALSE(world.IsApplicationPaused());
  EXPECT_TRUE(states.empty());  // an ad covering the game is not the application leaving the foreground
}

TEST_F(AppOpenTest, AnAdIsShownOnceAndNotAfterItIsDestroyed) {
  Services& s = Make(TieredOptions());
  Initialise(s.AppOpen());
  std::shared_ptr<AppOpenAd> ad = LoadOne();
  std::vector<std::string> failures;
  ad->fullScreenFailed.AddListener([&](const AdError& e) { failures.push_back(e.message); });
  ad->Show();
  // Lets the first ad finish, so the second Show is refused for being a repeat and not because an
  // ad is still up.
  Run(2.2);
  ad->Show();
  Frame();
  std::shared_ptr<AppOpenAd> other = LoadOne();
  other->fullScreenFailed.AddListener([&](const AdError& e) { failures.push_back(e.message); });
  other->Destroy();
  other->Show();
  Frame();
  EXPECT_EQ(failures, (std::vector<std::string>{"the ad was shown already", "the ad was destroyed"}));
  EXPECT_FALSE(world.IsApplicationPaused());
}

// Needs no Initialise call. While paused nothing is delivered, and resuming raises nothing by
// itself, so both changes arrive together, in order, in the first frame afterwards.
TEST_F(AppOpenTest, ApplicationStateFollowsTheApplicationLeavingAndComingBack) {
  Services& s = Make();
  std::vector<std::string> states;
  s.AppOpen().appStateChanged.AddListener([&](AppState st) { states.push_back(AppStateName(st)); });
  Frame();
  world.SetApplicationPaused(true);
  Run(0.5);  // nothing of the application runs in the background
  EXPECT_TRUE(states.empty());
  world.SetApplicationPaused(false);
  EXPECT_TRUE(states.empty());
  Frame();
  EXPECT_EQ(states, (std::vector<std::string>{"Background", "Foreground"}));
}

// Tier 3 is the last, so the failure starts no further load and walk holds just one entry.
TEST_F(AppOpenTest, OfflineLoadFailsWithANetworkError) {
  Options o = Defaults();
  o.offline = true;
  Services& s = Make(o);
  Initialise(s.AppOpen());
  LoadFromTier(3);
  Run(0.4);
  ASSERT_EQ(walk.size(), 1u);
  EXPECT_NE(walk[0].find("failed: network error"), std::string::npos);
}

TEST_F(AppOpenTest, MalformedUnitOrNoInitialisationIsRefused) {
  Services& s = Make();
  std::vector<std::string> errors;
  // A load that wrongly succeeded would be recorded as "ad" and break the comparison at the end.
  auto record = [&](std::shared_ptr<AppOpenAd>, const AdError* e) { errors.push_back(e ? e->message : "ad"); };
  // The unit is well formed here, so the missing initialisation is the only reason to refuse it.
  s.AppOpen().Load("pub-5081736492/2001", ScreenOrientation::LandscapeLeft, {}, record);
  Frame();
  Initialise(s.AppOpen());
  s.AppOpen().Load("not a unit", ScreenOrientation::LandscapeLeft, {}, record);
  Frame();
  EXPECT_EQ(errors, (std::vector<std::string>{"the SDK is not initialised", "invalid ad unit 'not a unit'"}));
}

}  // namespace
