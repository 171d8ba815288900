/*
 * Gathers references to the outside services carried by a world, or to shared null ones when no
 * world or no services are found, so callers get a complete set either way.
 */
#include "game/telemetry/outside_peers.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "outside/services.h"

namespace Services {

OutsidePeers OutsidePeers::Of(engine::World* world) {
  if (!world) world = engine::World::Current();
  outside::Services* services = world ? outside::Services::Find(*world) : nullptr;
  if (!services) {
    engine::Log::Warning("game services: no outside services in this run; ads, analytics and remote settings are off");
    return None();
  }
  return {services->Mediation(), services->AppOpen(),    services->GetAnalytics(),
          services->GetAttribution(), services->Remote(), services->Build()};
}

OutsidePeers OutsidePeers::None() {
  // Static because OutsidePeers holds only references: the null objects must outlive the returned
  // struct and its copies. Every call refers to the same instances.
  static outside::NullAdMediation mediation;
  static outside::NullAppOpenAds appOpen;
  static outside::NullAnalytics analytics;
  static outside::NullAttribution attribution;
  static outside::NullRemoteConfig remote;
  static const outside::BuildSettings build;
  return {mediation, appOpen, analytics, attribution, remote, build};
}

}  // namespace Services
