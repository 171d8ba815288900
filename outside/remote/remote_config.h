// The remote configuration service as the game uses it: defaults, a fetch honouring a cache
// expiration, the last fetch's status, an activation that makes fetched values the active ones, and
// reads of a key's active value with the service's own conversions. Every continuation runs on the
// main thread, in a later frame step than the call.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "outside/wall_clock.h"

namespace outside {

// How an asynchronous operation ended.
struct TaskResult {
  enum class Outcome { Completed, Failed, Cancelled } outcome = Outcome::Completed;
  std::string error;  // why it failed

  bool Succeeded() const { return outcome == Outcome::Completed; }
  bool Failed() const { return outcome == Outcome::Failed; }
  bool Cancelled() const { return outcome == Outcome::Cancelled; }
};

enum class LastFetchStatus { NoFetchYet, Success, Failure, Pending };

struct LastFetch {
  LastFetchStatus lastFetchStatus = LastFetchStatus::NoFetchYet;
  std::optional<UtcTimePoint> fetchTime;  // when the values in use were last taken from the server
  std::string failureReason;
};

enum class ValueSource { None, Default, Remote };

// A key's value as the service holds it: text, read in other forms on demand. A read that cannot be
// converted gives no value (the caller decides what to keep).
class RemoteValue {
 public:
  RemoteValue() = default;
  RemoteValue(std::string text, ValueSource source) : text(std::move(text)), source(source) {}

  const std::string& AsText() const { return text; }
  ValueSource Source() const { return source; }
  // Decimal integers with an optional sign, blanks around allowed; a key without any value reads 0.
  std::optional<std::int64_t> AsInt64() const;
  // "1", "true", "t", "yes", "y", "on" and "0", "false", "f", "no", "n", "off", any case; a key without
  // any value reads false.
  std::optional<bool> AsBool() const;
  std::optional<double> AsDouble() const;

 private:
  std::string text;
  ValueSource source = ValueSource::None;
};

using RemoteDefault = std::variant<bool, std::int64_t, double, std::string>;

class RemoteConfig {
 public:
  virtual ~RemoteConfig() = default;
  virtual void SetDefaults(const std::vector<std::pair<std::string, RemoteDefault>>& defaults,
                           std::function<void(const TaskResult&)> done) = 0;
  // Values fetched less than `cacheExpiration` ago are taken from the cache, without the network.
  virtual void Fetch(std::chrono::seconds cacheExpiration, std::function<void(const TaskResult&)> done) = 0;
  virtual LastFetch Info() const = 0;
  // Copies the fetched values to the active ones; `activated` is false when there was nothing new.
  virtual void Activate(std::function<void(const TaskResult&, bool activated)> done) = 0;
  virtual RemoteValue GetValue(const std::string& key) const = 0;
};

// Does nothing: its continuations never run and every key reads as having no value.
class NullRemoteConfig final : public RemoteConfig {
 public:
  void SetDefaults(const std::vector<std::pair<std::string, RemoteDefault>>&,
                   std::function<void(const TaskResult&)>) override {}
  void Fetch(std::chrono::seconds, std::function<void(const TaskResult&)>) override {}
  LastFetch Info() const override { return {}; }
  void Activate(std::function<void(const TaskResult&, bool)>) override {}
  RemoteValue GetValue(const std::string&) const override { return {}; }
};

}  // namespace outside
