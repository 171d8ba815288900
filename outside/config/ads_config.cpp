/*
 * Fills an AdsConfig from a JSON file, checking ranges as it goes. Reads run in a row through one
 * ConfigReader, which keeps the first error and answers later reads with fallbacks, so a single
 * test near the end decides the outcome. Values gather in a local that is moved to the caller only
 * on success; a failed load leaves `out` untouched.
 */
#include "outside/config/ads_config.h"

#include "outside/config/config_reader.h"

namespace outside {
namespace {

constexpr double kLongest = 3600.0;  // no stand-in wait is longer than an hour

// Without fullScreen the two times keep the struct's own defaults, so a loaded banner has
// durationSeconds 5, not the 0 that AdsConfig's initialiser gives it.
AdFormatBehaviour ReadFormat(ConfigReader& r, const std::string& at, bool fullScreen) {
  AdFormatBehaviour f;
  f.latencySeconds = r.Number(at + "/latencySeconds", 0.0, kLongest);
  f.fillRate = r.Number(at + "/fillRate", 0.0, 1.0);
  if (fullScreen) {
    f.durationSeconds = r.Number(at + "/durationSeconds", 0.1, kLongest);
    f.closeAfterSeconds = r.Number(at + "/closeAfterSeconds", 0.0, kLongest, 0.0);
    // Equal times pass: a 5 second ad may show its close control at 5, but not at 6. After an
    // earlier failure either time may be a fallback, so they are not compared.
    if (r.Ok() && f.closeAfterSeconds > f.durationSeconds)
      r.Fail(at + "/closeAfterSeconds", "expected a time no longer than durationSeconds");
  }
  return f;
}

}  // namespace

bool LoadAdsConfig(const std::string& path, AdsConfig& out, std::string& error) {
  ConfigReader r;
  if (!r.Open(path)) {
    error = r.Error();
    return false;
  }
  AdsConfig c;
  c.initLatencySeconds = r.Number("/initLatencySeconds", 0.0, kLongest);
  c.interstitial = ReadFormat(r, "/interstitial", true);
  c.rewardedVideo = ReadFormat(r, "/rewardedVideo", true);
  c.rewardedRetrySeconds = r.Number("/rewardedVideo/retrySeconds", 0.1, kLongest);
  c.rewardName = r.Text("/rewardedVideo/reward/name");
  c.rewardAmount = static_cast<int>(r.Integer("/rewardedVideo/reward/amount", 1, 1000000));
  c.banner = ReadFormat(r, "/banner", false);
  c.bannerRefreshSeconds = r.Number("/banner/refreshSeconds", 1.0, kLongest);
  c.appOpen = ReadFormat(r, "/appOpen", true);
  c.appOpenEcpm = r.Number("/appOpen/ecpmUsd", 0.0, 1000.0);
  // The object is optional; without it every unit uses appOpen.fillRate. Unit names contain a
  // slash, so they must be escaped or the pointer would look one level too deep.
  for (const std::string& unit : r.Keys("/appOpen/unitFillRates", false))
    c.appOpenUnitFillRates[unit] = r.Number("/appOpen/unitFillRates/" + PointerToken(unit), 0.0, 1.0);
  c.landingPageSeconds = r.Number("/landingPageSeconds", 0.1, kLongest);
  c.country = r.Text("/country");
  if (r.Ok() && c.country.size() != 2) r.Fail("/country", "expected a two-letter country code");
  c.nonPersonalisedRevenueFactor = r.Number("/nonPersonalisedRevenueFactor", 0.0, 1.0);
  c.revenueSpread = r.Number("/revenueSpread", 0.0, 0.99);
  const int count = r.ArraySize("/networks");
  if (r.Ok() && count == 0) r.Fail("/networks", "expected at least one ad network");
  // A new AdsConfig already holds one default network, which would otherwise stay in front of
  // those from the file.
  c.networks.clear();
  for (int i = 0; i < count && r.Ok(); ++i) {
    const std::string at = "/networks/" + std::to_string(i);
    AdNetworkBehaviour n;
    n.name = r.Text(at + "/name");
    n.instanceName = r.Text(at + "/instanceName");
    n.interstitialEcpm = r.Number(at + "/ecpmUsd/interstitial", 0.0, 1000.0);
    n.rewardedVideoEcpm = r.Number(at + "/ecpmUsd/rewardedVideo", 0.0, 1000.0);
    n.bannerEcpm = r.Number(at + "/ecpmUsd/banner", 0.0, 1000.0);
    n.reportsRevenue = r.Boolean(at + "/reportsRevenue", true);
    c.networks.push_back(std::move(n));
  }
  if (!r.Ok()) {
    error = r.Error();
    return false;
  }
  out = std::move(c);
  return true;
}

}  // namespace outside
