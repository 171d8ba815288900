// The analytics stand-in: each event becomes one JSON line in analytics.jsonl in the data directory,
//   {"name":"level_end","parameters":[{"name":"user_id","type":"text","value":"…"},
//    {"name":"level","type":"integer","value":2}],"time":"2026-12-23T14:52:27.123Z"}
// with the parameters in the order given. Its dependency is that file: the check answers Available
// when it can be written.
#pragma once

#include "outside/analytics/analytics.h"
#include "outside/main_thread.h"
#include "outside/record_file.h"
#include "outside/wall_clock.h"

namespace outside {

class LocalAnalytics final : public Analytics {
 public:
  LocalAnalytics(MainThreadQueue& queue, std::string path, UtcNowFn utcNow, double checkSeconds);

  void CheckDependencies(std::function<void(DependencyStatus)> continuation) override;
  void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) override;

  const std::string& Path() const { return file.Path(); }

 private:
  MainThreadQueue& queue;
  RecordFile file;
  UtcNowFn utcNow;
  double checkSeconds;
};

}  // namespace outside
