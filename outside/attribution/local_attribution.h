// The attribution stand-in: one JSON line per record in attribution.jsonl in the data directory.
//   {"kind":"start","app_id":"com.putaway.game","time":"…"}
//   {"kind":"event","name":"level_start","values":{"user_id":"…","level":"2"},"time":"…"}
//   {"kind":"ad_revenue","monetization_network":"…","mediation_network":"…","revenue":0.00125,
//    "currency":"USD","additional_parameters":{"country":"US",…},"time":"…"}
// The developer key is checked (present) and not kept: it is a secret of the account and
// never reaches the file or the log. Records sent before Start (or revenue before StartAdRevenue) are
// dropped with a warning, as the real service does not know the app yet.
#pragma once

#include "outside/attribution/attribution.h"
#include "outside/record_file.h"
#include "outside/wall_clock.h"

namespace outside {

class LocalAttribution final : public Attribution {
 public:
  LocalAttribution(std::string path, UtcNowFn utcNow);

  void Start(const std::string& devKey, const std::string& appId) override;
  void StartAdRevenue() override;
  void LogEvent(const std::string& name, const TextMap& values) override;
  void LogAdRevenue(const AdRevenueRecord& record) override;

  bool IsStarted() const { return started; }
  bool IsAdRevenueStarted() const { return adRevenueStarted; }

 private:
  RecordFile file;
  UtcNowFn utcNow;
  bool started = false;
  bool adRevenueStarted = false;
};

}  // namespace outside
