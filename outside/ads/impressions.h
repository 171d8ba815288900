// Which network fills an ad and what its impression pays: the part of the mediation stand-in that
// makes impression data. Seeded, so a run's revenue figures repeat.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/random.h"
#include "outside/ads/ad_types.h"
#include "outside/config/ads_config.h"

namespace outside {

class ImpressionMaker {
 public:
  ImpressionMaker(const AdsConfig& config, engine::Random& random) : config(config), random(random) {}

  // Picks the network that fills the next ad of a load.
  int PickNetwork();
  const AdNetworkBehaviour& Network(int index) const { return config.networks[static_cast<std::size_t>(index)]; }
  ImpressionData Make(int network, AdFormat format, const std::string& placement, bool consent);

 private:
  const AdsConfig& config;
  engine::Random& random;
  std::uint64_t count = 0;
};

// True with probability `rate` (0 never, 1 always).
bool RollFill(engine::Random& random, double rate);

}  // namespace outside
