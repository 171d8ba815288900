/*
 * Decides whether a request is filled and builds the record of an impression with its price. Draws
 * come from a generator held by reference, so the number and order of calls affect later results.
 */
#include "outside/ads/impressions.h"

#include <cstdio>
#include <cstring>

namespace outside {

bool RollFill(engine::Random& random, double rate) {
  // Rates at or beyond the ends use no draw, so moving a rate to 0 or 1 shifts the numbers later
  // calls get.
  if (rate <= 0) return false;
  if (rate >= 1) return true;
  return random.Value() < rate;
}

int ImpressionMaker::PickNetwork() {
  return random.Range(0, static_cast<int>(config.networks.size()));
}

ImpressionData ImpressionMaker::Make(int index, AdFormat format, const std::string& placement, bool consent) {
  const AdNetworkBehaviour& n = Network(index);
  ImpressionData d;
  d.adNetwork = n.name;
  d.instanceName = n.instanceName;
  d.placement = placement;
  d.country = config.country;
  double ecpm = 0;
  switch (format) {
    case AdFormat::Interstitial: d.adUnit = "interstitial"; ecpm = n.interstitialEcpm; break;
    case AdFormat::RewardedVideo: d.adUnit = "rewarded"; ecpm = n.rewardedVideoEcpm; break;
    case AdFormat::Banner: d.adUnit = "banner"; ecpm = n.bannerEcpm; break;
  }
  // With a revenueSpread of 0.2, a draw of 0.75 gives 1.1; an eCPM of 10, a price per thousand
  // impressions, then pays 0.011.
  const double spread = 1.0 + config.revenueSpread * (2.0 * random.Value() - 1.0);
  const double revenue = ecpm / 1000.0 * spread * (consent ? 1.0 : config.nonPersonalisedRevenueFactor);
  if (n.reportsRevenue) d.revenue = revenue;
  // The networks hand the attribution service an opaque token for the price; a hash of the price and
  // the impression's number stands in for it.
  std::uint64_t bits = 0;
  std::memcpy(&bits, &revenue, sizeof bits);
  std::uint64_t h = 1469598103934665603ull;
  // Mixes in eight bytes per value, lowest first. The running count makes equal prices hash from
  // different input.
  for (std::uint64_t v : {bits, ++count, static_cast<std::uint64_t>(index)}) {
    for (int i = 0; i < 8; ++i) {
      h ^= (v >> (8 * i)) & 0xff;
      h *= 1099511628211ull;
    }
  }
  char token[24];
  std::snprintf(token, sizeof token, "%016llx", static_cast<unsigned long long>(h));
  d.encryptedCpm = token;
  return d;
}

}  // namespace outside
