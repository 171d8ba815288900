// The attribution service as the game uses it: started once with the developer key and the
// application id, an ad-revenue module started after it, in-app events with a text-to-text map, and
// ad-revenue records.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace outside {

// Keys and values in the order they were added.
using TextMap = std::vector<std::pair<std::string, std::string>>;

struct AdRevenueRecord {
  std::string monetizationNetwork;
  std::string mediationNetwork;
  double revenue = 0;
  std::string currency;
  TextMap additionalParameters;
};

class Attribution {
 public:
  virtual ~Attribution() = default;
  virtual void Start(const std::string& devKey, const std::string& appId) = 0;
  virtual void StartAdRevenue() = 0;
  virtual void LogEvent(const std::string& name, const TextMap& values) = 0;
  virtual void LogAdRevenue(const AdRevenueRecord& record) = 0;
};

class NullAttribution final : public Attribution {
 public:
  void Start(const std::string&, const std::string&) override {}
  void StartAdRevenue() override {}
  void LogEvent(const std::string&, const TextMap&) override {}
  void LogAdRevenue(const AdRevenueRecord&) override {}
};

}  // namespace outside
