// The analytics service as the game uses it: a dependency check whose answer comes on the main thread,
// and named events with an ordered list of parameters, each a text or a 64-bit integer.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace outside {

struct AnalyticsParameter {
  std::string name;
  std::variant<std::string, std::int64_t> value;

  static AnalyticsParameter Text(std::string name, std::string value) { return {std::move(name), std::move(value)}; }
  static AnalyticsParameter Integer(std::string name, std::int64_t value) { return {std::move(name), value}; }
};

enum class DependencyStatus { Available, Missing, Unusable };

class Analytics {
 public:
  virtual ~Analytics() = default;
  // Checks, and fixes where it can, what the service needs on the device; answers later.
  virtual void CheckDependencies(std::function<void(DependencyStatus)> continuation) = 0;
  virtual void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) = 0;
};

class NullAnalytics final : public Analytics {
 public:
  void CheckDependencies(std::function<void(DependencyStatus)>) override {}
  void LogEvent(const std::string&, const std::vector<AnalyticsParameter>&) override {}
};

}  // namespace outside
