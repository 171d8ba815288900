/*
 * Writes analytics events as JSON lines through a record file; the dependency check opens that
 * same file, and LogEvent appends without waiting for the check.
 */
#include "outside/analytics/local_analytics.h"

#include <nlohmann/json.hpp>

namespace outside {

LocalAnalytics::LocalAnalytics(MainThreadQueue& queue, std::string path, UtcNowFn utcNow, double checkSeconds)
    : queue(queue), file(std::move(path)), utcNow(std::move(utcNow)), checkSeconds(checkSeconds) {}

void LocalAnalytics::CheckDependencies(std::function<void(DependencyStatus)> continuation) {
  queue.PostAfter(checkSeconds, [this, continuation = std::move(continuation)] {
    // The file is opened when the delay is over, not at the call, so the status describes that
    // moment. An empty continuation is allowed, and the file is opened all the same.
    const DependencyStatus status = file.Open() ? DependencyStatus::Available : DependencyStatus::Missing;
    if (continuation) continuation(status);
  });
}

void LocalAnalytics::LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) {
  nlohmann::ordered_json line;
  line["name"] = name;
  line["parameters"] = nlohmann::ordered_json::array();
  for (const AnalyticsParameter& p : parameters) {
    nlohmann::ordered_json entry;
    entry["name"] = p.name;
    // The variant holds a text or an integer, so once the text is ruled out the get below finds an
    // integer.
    if (const auto* text = std::get_if<std::string>(&p.value)) {
      entry["type"] = "text";
      entry["value"] = *text;
    } else {
      entry["type"] = "integer";
      entry["value"] = std::get<std::int64_t>(p.value);
    }
    line["parameters"].push_back(std::move(entry));
  }
  line["time"] = FormatUtc(utcNow());
  // Texts from the game may hold any bytes; invalid UTF-8 is replaced rather than refused.
  file.Append(line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

}  // namespace outside
