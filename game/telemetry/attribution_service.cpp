#include "game/telemetry/attribution_service.h"

#include "game/telemetry/outside_peers.h"

namespace Services {

AttributionService::AttributionService(const std::string& devKey, const std::string& appId)
    : AttributionService(devKey, appId, OutsidePeers::Of(nullptr).attribution) {}

// The key is handed over and not kept: it is the account's secret.
AttributionService::AttributionService(const std::string& devKey, const std::string& appId,
                                       outside::Attribution& attribution) {
  attribution.Start(devKey, appId);
  attribution.StartAdRevenue();
}

}  // namespace Services
