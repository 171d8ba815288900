// Starts the attribution service for the run: the account's developer key and the application id,
// then its ad-revenue module, which the ad revenue records need. Registered, never looked up; the
// events and revenue records themselves go straight to the attribution service.
#pragma once

#include <string>

#include "outside/attribution/attribution.h"

namespace Services {

class AttributionService {
 public:
  // With the run's attribution service.
  AttributionService(const std::string& devKey, const std::string& appId);
  AttributionService(const std::string& devKey, const std::string& appId, outside::Attribution& attribution);
};

}  // namespace Services
