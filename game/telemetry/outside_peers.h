// The outside services as the game's own services reach them. A run's world carries them (the
// application makes them at start-up); a world without them, such as a bare test world, gets the
// null services, so a game service never has to ask whether its peers exist.
#pragma once

#include "outside/ads/app_open.h"
#include "outside/ads/mediation.h"
#include "outside/analytics/analytics.h"
#include "outside/attribution/attribution.h"
#include "outside/config/build_settings.h"
#include "outside/remote/remote_config.h"

namespace engine {
class World;
}

namespace Services {

struct OutsidePeers {
  outside::AdMediation& mediation;
  outside::AppOpenAds& appOpen;
  outside::Analytics& analytics;
  outside::Attribution& attribution;
  outside::RemoteConfig& remote;
  const outside::BuildSettings& build;

  // The services of `world` (null: the running world); the null services and empty build settings
  // when there are none, with a warning.
  static OutsidePeers Of(engine::World* world);
  // The null services: they answer nothing and never have an ad.
  static OutsidePeers None();
};

}  // namespace Services
