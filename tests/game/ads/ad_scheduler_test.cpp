// The interstitial pacing, rewarded videos, banners and the mediation SDK's start, on the stand-ins.
#include <gtest/gtest.h>

#include "game/ads/ads_service.h"
#include "tests/game/ads/game_run.h"

using namespace std::chrono_literals;
using game_test::GameRun;
using outside::FullScreenKind;

namespace {

class AdSchedulerTest : public game_test::GameRunTest {
 protected:
  // A run with the scheduler made and its first interstitial loaded (a second of wall time later).
  Services::AdsService& StartScheduler(const game_test::RunOptions& options = {}) {
    GameRun& r = Start(options);
    ads = std::make_unique<Services::AdsService>(*r.registry);
    r.Run(1.0);
    engine::Clock::Advance(1s);
    return *ads;
  }
  void TearDown() override {
    ads.reset();
    GameRunTest::TearDown();
  }
  // Shows an interstitial now and lets it run to its end with the wall clock at `closeAt`.
  void ShowAndCloseAt(engine::UtcTime closeAt) {
    ASSERT_TRUE(run->Mediation().IsInterstitialReady());
    ads->ShowLimitInterstitialAd();
    run->Frame();
    ASSERT_EQ(run->Covering(), FullScreenKind::Interstitial);
    engine::Clock::Fix(closeAt);
    run->Run(3.2);
    ASSERT_FALSE(run->Covering());
    ASSERT_FALSE(ads->IsInterstitialShow());
    run->Run(0.6);  // the next interstitial loads
  }
  // Asks for an interstitial at `at`; true when one went on screen.
  bool RequestAt(engine::UtcTime at) {
    engine::Clock::Fix(at);
    ads->ShowLimitInterstitialAd();
    const bool flagged = ads->IsInterstitialShow();
    run->Frame();
    const bool shown = run->Covering() == FullScreenKind::Interstitial;
    EXPECT_EQ(flagged, shown);
    return shown;
  }
  static engine::UtcTime At(int h, int m, int s, std::chrono::milliseconds extra = {}) {
    return engine::MakeUtcTime(2026, 12, 23, h, m, s) + extra;
  }

  std::unique_ptr<Services::AdsService> ads;
};

TEST_F(AdSchedulerTest, FirstInterstitialMayShowRightAfterCreation) {
  GameRun& r = Start();
  ads = std::make_unique<Services::AdsService>(*r.registry);
  EXPECT_EQ(ads->LimitTimeShowAds(), 10);
  r.Run(1.0);
  ASSERT_TRUE(r.Mediation().IsInterstitialReady());
  engine::Clock::Advance(1ms);
  ads->ShowLimitInterstitialAd();
  EXPECT_TRUE(ads->IsInterstitialShow());
  r.Frame();
  EXPECT_EQ(r.Covering(), FullScreenKind::Interstitial);
  // Its impression reached the analytics service with the scheduler's placement.
  const auto impressions = game_test::ReadRecords(Analytics(), "name", "ad_impression");
  ASSERT_EQ(impressions.size(), 1u);
  EXPECT_EQ(impressions[0]["parameters"][6]["value"], "EndLevel");
}

TEST_F(AdSchedulerTest, NothingShowsWhileNoInterstitialIsReady) {
  game_test::RunOptions options;
  options.ads.interstitial.fillRate = 0.0;
  StartScheduler(options);
  ads->ShowLimitInterstitialAd();
  EXPECT_FALSE(ads->IsInterstitialShow());
  run->Run(1.0);  // failed loads are asked for again at once, without limit
  EXPECT_FALSE(run->Covering());
  EXPECT_GT(log.Count("ad mediation"), 0);
}

TEST_F(AdSchedulerTest, GapRunsFromTheCloseAndEndsStrictlyAfterIt) {
  StartScheduler();
  ads->SetLimitTimeShowAds(70);
  ShowAndCloseAt(At(12, 0, 0));
  EXPECT_EQ(ads->TimeToShowInterstitialAd(), At(12, 1, 10));
  EXPECT_FALSE(RequestAt(At(12, 0, 1)));
  EXPECT_FALSE(RequestAt(At(12, 1, 9)));
  EXPECT_FALSE(RequestAt(At(12, 1, 10)));  // the moment itself is still inside the gap
  EXPECT_TRUE(RequestAt(At(12, 1, 10, 1ms)));
}

TEST_F(AdSchedulerTest, NewGapAppliesFromTheNextCloseNotInsideTheRunningGap) {
  StartScheduler();
  ShowAndCloseAt(At(12, 0, 0));  // the starting gap of 10 seconds
  engine::Clock::Fix(At(12, 0, 5));
  ads->SetLimitTimeShowAds(70);  // as the remote setting arrives mid-gap
  EXPECT_FALSE(RequestAt(At(12, 0, 10)));
  EXPECT_TRUE(RequestAt(At(12, 0, 10, 500ms)));  // neither lengthened...
  engine::Clock::Fix(At(12, 0, 20));
  run->Run(3.2);
  run->Run(0.6);
  EXPECT_FALSE(RequestAt(At(12, 0, 31)));  // ...nor is the next one shortened
  EXPECT_FALSE(RequestAt(At(12, 1, 30)));
  EXPECT_TRUE(RequestAt(At(12, 1, 31)));
}

TEST_F(AdSchedulerTest, AFailedShowLeavesThePacingWhereItWas) {
  StartScheduler();
  const engine::UtcTime before = ads->TimeToShowInterstitialAd();
  // The ad cannot go up while the application is in the background: the SDK reports a failed show.
  run->world->SetApplicationPaused(true);
  ads->ShowLimitInterstitialAd();
  EXPECT_TRUE(ads->IsInterstitialShow());
  run->Outside().Queue().Pump(0.0);
  EXPECT_FALSE(ads->IsInterstitialShow());
  run->world->SetApplicationPaused(false);
  run->Run(0.6);
  EXPECT_EQ(ads->TimeToShowInterstitialAd(), before);
  EXPECT_TRUE(RequestAt(engine::Clock::UtcNow() + 1ms));
}

struct RewardedCase {
  friend void PrintTo(const RewardedCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  bool watchToTheEnd;
  int rewards;
};

class RewardedTest : public AdSchedulerTest, public testing::WithParamInterface<RewardedCase> {};

TEST_P(RewardedTest, RewardOnlyForAVideoWatchedToItsEndAndFlagClearedASecondAfter) {
  StartScheduler();
  ASSERT_TRUE(ads->IsRewardedReady());
  int completed = 0, failed = 0;
  ads->InitRewardedAd([&] { ++completed; }, [&] { ++failed; });
  ads->ShowRewardedAd("OpenHint");
  EXPECT_TRUE(ads->IsRewardShow());
  run->Frame();
  ASSERT_EQ(run->Covering(), FullScreenKind::RewardedVideo);
  if (GetParam().watchToTheEnd) {
    run->RunWhileCovered();
  } else {
    const auto layout = run->Outside().Screen().Layout();
    ASSERT_TRUE(layout.fullScreen && layout.fullScreen->closeVisible);
    const engine::ScreenRect close = layout.fullScreen->closeControl;
    run->Tap({close.x + close.w / 2, close.y + close.h / 2});
  }
  ASSERT_FALSE(run->Covering());
  EXPECT_EQ(completed, GetParam().rewards);
  EXPECT_EQ(failed, 0);
  EXPECT_TRUE(ads->IsRewardShow());  // the flag outlives the video by a second of game time
  run->Run(0.9);
  EXPECT_TRUE(ads->IsRewardShow());
  run->Run(0.2);
  EXPECT_FALSE(ads->IsRewardShow());
  const auto impressions = game_test::ReadRecords(Analytics(), "name", "ad_impression");
  ASSERT_EQ(impressions.size(), 1u);
  EXPECT_EQ(impressions[0]["parameters"][6]["value"], "OpenHint");
}

INSTANTIATE_TEST_SUITE_P(Endings, RewardedTest,
                         testing::Values(RewardedCase{"Watched", true, 1}, RewardedCase{"ClosedEarly", false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdSchedulerTest, NoRewardedVideoMeansNoShowAndNoCallback) {
  game_test::RunOptions options;
  options.ads.rewardedVideo.fillRate = 0.0;
  StartScheduler(options);
  EXPECT_FALSE(ads->IsRewardedReady());
  int called = 0;
  ads->InitRewardedAd([&] { ++called; }, [&] { ++called; });
  ads->ShowRewardedAd("OpenHint");
  EXPECT_FALSE(ads->IsRewardShow());
  run->Run(2.0);
  EXPECT_FALSE(run->Covering());
  EXPECT_EQ(called, 0);
}

TEST_F(AdSchedulerTest, EitherHideRemovesTheBottomBanner) {
  StartScheduler();
  ads->ShowBannerAds();
  EXPECT_TRUE(ads->IsBannerShow());
  run->Run(0.3);
  ASSERT_TRUE(run->Mediation().IsBannerOnScreen());
  ads->HideMRECAds();
  EXPECT_FALSE(ads->IsBannerShow());
  EXPECT_FALSE(run->Mediation().IsBannerOnScreen());
  EXPECT_FALSE(run->Outside().Screen().HasBanner());

  ads->ShowMRECAd();
  run->Run(0.3);
  ASSERT_TRUE(run->Mediation().IsBannerOnScreen());
  EXPECT_EQ(run->Outside().Screen().Layout().banner->size, outside::BannerSize::MediumRectangle);
  ads->HideBannerAds();
  EXPECT_FALSE(run->Mediation().IsBannerOnScreen());
}

struct ConsentCase {
  friend void PrintTo(const ConsentCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  std::optional<int> stored;
  bool consent;
};

class ConsentTest : public AdSchedulerTest, public testing::WithParamInterface<ConsentCase> {};

TEST_P(ConsentTest, SdkIsToldTheStoredConsentAtCreation) {
  GameRun& r = Start();
  const std::string& key = r.Outside().Build().consentKey;
  if (GetParam().stored) r.store.SetInt(key, *GetParam().stored);
  ads = std::make_unique<Services::AdsService>(*r.registry);
  EXPECT_EQ(r.Mediation().HasConsent(), GetParam().consent);
  EXPECT_TRUE(log.Contains(GetParam().consent ? "ad mediation: consent given" : "ad mediation: consent not given"));
  ads->MediationConsent(!GetParam().consent);  // the popup's later answer
  EXPECT_EQ(r.Mediation().HasConsent(), !GetParam().consent);
}

INSTANTIATE_TEST_SUITE_P(Stored, ConsentTest,
                         testing::Values(ConsentCase{"Absent", std::nullopt, false}, ConsentCase{"Refused", 0, false},
                                         ConsentCase{"Given", 1, true}, ConsentCase{"Other", 2, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdSchedulerTest, SdkIsStartedWithItsKeyFormatsAndSwitchesWithoutTheKeyInTheLog) {
  GameRun& r = Start();
  ads = std::make_unique<Services::AdsService>(*r.registry);
  r.Run(0.2);
  EXPECT_TRUE(r.Mediation().IsInitialised());
  EXPECT_TRUE(log.Contains("ad mediation: initialised (banner, interstitial, rewarded video)"));
  EXPECT_TRUE(log.Contains("ad mediation: integration check done"));
  EXPECT_FALSE(log.Contains(r.Outside().Build().mediationAppKey));
  // The SDK hears the application's pauses through the registry: a banner does not refresh meanwhile.
  ads->ShowBannerAds();
  r.Run(0.3);
  r.registry->OnApplicationPauseAction.Invoke(true);
  r.Mediation().Advance(1000.0);
  EXPECT_EQ(game_test::ReadRecords(Analytics(), "name", "ad_impression").size(), 1u);
  r.registry->OnApplicationPauseAction.Invoke(false);
  r.Mediation().Advance(1000.0);
  EXPECT_EQ(game_test::ReadRecords(Analytics(), "name", "ad_impression").size(), 2u);
}

TEST_F(AdSchedulerTest, SchedulerGoneBeforeTheRegistryTakesBackItsListeners) {
  GameRun& r = Start();
  ads = std::make_unique<Services::AdsService>(*r.registry);
  ads->OpenAdsInitialize();
  r.Run(3.0);  // the start-up app-open ad comes and goes
  ASSERT_TRUE(ads->IsRewardedReady());
  ads->ShowRewardedAd("OpenHint");
  r.Frame();
  ASSERT_EQ(r.Covering(), FullScreenKind::RewardedVideo);
  r.Run(5.1);  // rewarded and closed: two reset sequences are waiting on the registry
  EXPECT_EQ(r.registry->OnApplicationPauseAction.ListenerCount(), 1);
  EXPECT_EQ(r.Outside().AppOpen().appStateChanged.ListenerCount(), 1);
  ads.reset();
  EXPECT_EQ(r.registry->OnApplicationPauseAction.ListenerCount(), 0);
  EXPECT_EQ(r.registry->OnDestroyAction.ListenerCount(), 0);
  EXPECT_EQ(r.Outside().AppOpen().appStateChanged.ListenerCount(), 0);
  EXPECT_EQ(r.Mediation().events.interstitialClosed.ListenerCount(), 0);
  r.Run(1.5);  // the waiting sequences end without touching the scheduler
  r.LeaveAndReturn();
}

TEST_F(AdSchedulerTest, SchedulerInTheRegistryEndsWithTheRun) {
  GameRun& r = Start();
  r.registry->AddService(std::make_shared<Services::AdsService>(*r.registry));
  Services::AdsService* registered = r.registry->GetService<Services::AdsService>();
  ASSERT_NE(registered, nullptr);
  registered->OpenAdsInitialize();
  r.Run(3.0);
  EXPECT_EQ(r.Outside().AppOpen().appStateChanged.ListenerCount(), 1);
  ASSERT_TRUE(registered->IsRewardedReady());
  registered->ShowRewardedAd("OpenHint");
  r.Frame();
  ASSERT_EQ(r.Covering(), FullScreenKind::RewardedVideo);
  r.Run(5.2);  // watched to the end; its reset sequences wait on the registry
  ASSERT_FALSE(r.Covering());
  // The registry's destruction detaches the application-state listener before the scheduler goes.
  r.world->Destroy(r.registry->Object());
  r.Frame();
  EXPECT_EQ(r.Outside().AppOpen().appStateChanged.ListenerCount(), 0);
  End();
}

}  // namespace
