/*
 * Appends start, event and ad-revenue records as JSON lines, behind two flags that are never
 * cleared. Start sets the first, StartAdRevenue needs it and sets the second, and each logging
 * call checks its own flag, so the order of calls decides which records are written.
 */
#include "outside/attribution/local_attribution.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"

namespace outside {
namespace {

using Json = nlohmann::ordered_json;

// The last value wins: a=1, b=2, a=3 gives {"a":"3","b":"2"}. Starting from an explicit object
// makes an empty map come out as {} and not null.
Json MapObject(const TextMap& values) {
  Json object = Json::object();
  for (const auto& [key, value] : values) object[key] = value;  // a repeated key keeps its first place
  return object;
}

// Gives one compact line per record; invalid UTF-8 is replaced, where the default handler would
// throw.
std::string Dump(const Json& line) { return line.dump(-1, ' ', false, Json::error_handler_t::replace); }

}  // namespace

LocalAttribution::LocalAttribution(std::string path, UtcNowFn utcNow) : file(std::move(path)), utcNow(std::move(utcNow)) {}

void LocalAttribution::Start(const std::string& devKey, const std::string& appId) {
  if (started) {
    engine::Log::Warning("attribution: already started; the second start is ignored");
    return;
  }
  // A refused start leaves the flag unset, so a later call with both values can still succeed.
  // With both empty, the message names the developer key.
  if (devKey.empty() || appId.empty()) {
    engine::Log::Error(std::string("attribution: cannot start without ") +
                       (devKey.empty() ? "a developer key" : "an application id"));
    return;
  }
  started = true;
  engine::Log::Info("attribution: started for " + appId);
  Json line;
  line["kind"] = "start";
  line["app_id"] = appId;
  line["time"] = FormatUtc(utcNow());
  file.Append(Dump(line));
}

void LocalAttribution::StartAdRevenue() {
  if (!started) {
    engine::Log::Warning("attribution: the ad-revenue module needs the service started first");
    return;
  }
  adRevenueStarted = true;
}

void LocalAttribution::LogEvent(const std::string& name, const TextMap& values) {
  if (!started) {
    engine::Log::Warning("attribution: event '" + name + "' dropped: the service is not started");
    return;
  }
  Json line;
  line["kind"] = "event";
  line["name"] = name;
  line["values"] = MapObject(values);
  line["time"] = FormatUtc(utcNow());
  file.Append(Dump(line));
}

void LocalAttribution::LogAdRevenue(const AdRevenueRecord& record) {
  // This flag is set only after a successful start, so it covers both conditions.
  if (!adRevenueStarted) {
    engine::Log::Warning("attribution: ad revenue dropped: the ad-revenue module is not started");
    return;
  }
  Json line;
  line["kind"] = "ad_revenue";
  line["monetization_network"] = record.monetizationNetwork;
  line["mediation_network"] = record.mediationNetwork;
  line["revenue"] = record.revenue;
  line["currency"] = record.currency;
  line["additional_parameters"] = MapObject(record.additionalParameters);
  line["time"] = FormatUtc(utcNow());
  file.Append(Dump(line));
}

}  // namespace outside
