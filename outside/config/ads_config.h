// How the ad stand-ins behave: latencies, fill rates, how long a shown ad stays up and when its close
// control appears, the ad networks that fill and what they pay. Read from assets/config/ads.json;
// tests build one in code to force a fill or a failure.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace outside {

struct AdFormatBehaviour {
  double latencySeconds = 1.0;    // from the load request to its answer
  double fillRate = 1.0;          // chance in [0, 1] that a load is filled
  double durationSeconds = 5.0;   // full-screen formats: how long the ad runs before it closes itself
  double closeAfterSeconds = 0.0; // full-screen formats: when the close control appears
};

struct AdNetworkBehaviour {
  std::string name;          // the impression's ad network
  std::string instanceName;  // the impression's instance name
  double interstitialEcpm = 0, rewardedVideoEcpm = 0, bannerEcpm = 0;  // USD per thousand impressions
  bool reportsRevenue = true;  // some networks leave the revenue out of their impression data
};

struct AdsConfig {
  double initLatencySeconds = 0.5;
  AdFormatBehaviour interstitial{1.5, 0.85, 6.0, 3.0};
  AdFormatBehaviour rewardedVideo{2.0, 0.8, 15.0, 0.0};
  AdFormatBehaviour banner{1.0, 0.9, 0.0, 0.0};
  AdFormatBehaviour appOpen{1.2, 0.9, 5.0, 2.0};
  double appOpenEcpm = 8.0;  // USD per thousand app-open impressions
  double rewardedRetrySeconds = 8.0;   // a rewarded video that was not filled is asked for again
  double bannerRefreshSeconds = 45.0;  // a displayed banner shows a new ad (a new impression)
  double landingPageSeconds = 4.0;     // the advertiser page opened by a press on an ad
  std::string rewardName = "Reward";
  int rewardAmount = 1;
  std::string country = "US";
  double nonPersonalisedRevenueFactor = 0.5;  // what an ad pays without consent, relative to with it
  double revenueSpread = 0.25;                // each impression pays ecpm × (1 ± spread)
  std::vector<AdNetworkBehaviour> networks{{"Northwind Ads", "Bidding", 6.0, 12.0, 0.6, true}};
  // App-open units with a fill rate of their own; other units use appOpen.fillRate.
  std::map<std::string, double> appOpenUnitFillRates;

  double AppOpenFillRate(const std::string& unit) const {
    auto it = appOpenUnitFillRates.find(unit);
    return it == appOpenUnitFillRates.end() ? appOpen.fillRate : it->second;
  }
};

// Reads `path`; returns false with "file:line:column: /path: reason" in `error`.
bool LoadAdsConfig(const std::string& path, AdsConfig& out, std::string& error);

}  // namespace outside
