// Ads for tests: they always fill, with short waits, so a test walks through them in a few simulated
// seconds. The outside services' tests and the game's whole-run tests share them.
#pragma once

#include "outside/config/ads_config.h"

namespace test_support {

inline outside::AdsConfig QuickAds() {
  outside::AdsConfig c;
  c.initLatencySeconds = 0.1;
  c.interstitial = {0.5, 1.0, 3.0, 1.0};
  c.rewardedVideo = {0.5, 1.0, 5.0, 0.0};
  c.banner = {0.2, 1.0, 0.0, 0.0};
  c.appOpen = {0.3, 1.0, 2.0, 0.5};
  c.appOpenEcpm = 8.0;
  c.rewardedRetrySeconds = 1.0;
  c.bannerRefreshSeconds = 10.0;
  c.landingPageSeconds = 1.0;
  c.rewardName = "Hint";
  c.rewardAmount = 1;
  c.country = "US";
  c.nonPersonalisedRevenueFactor = 0.5;
  c.revenueSpread = 0.25;
  c.networks = {{"Test Network", "Bidding", 6.0, 12.0, 0.6, true}};
  return c;
}

}  // namespace test_support
