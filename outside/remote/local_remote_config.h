// The remote configuration stand-in. A JSON file stands for the server (--remote-config; a flat object
// of keys and values). A fetch reaches it only when the values in hand are older than the cache
// expiration; otherwise they come from the cache in the data directory (remote_config.json), which
// also keeps the active values across runs, as the real service does. Without the network, or with a
// server file that is missing or broken, a fetch that needs the server fails; nothing crashes, and the
// reason is in the log and in Info(). Values are held as text and read with RemoteValue's conversions.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "outside/main_thread.h"
#include "outside/network.h"
#include "outside/remote/remote_config.h"

namespace outside {

class LocalRemoteConfig final : public RemoteConfig {
 public:
  LocalRemoteConfig(MainThreadQueue& queue, Network& network, std::string serverPath, std::string cachePath,
                    UtcNowFn utcNow, double fetchSeconds);

  void SetDefaults(const std::vector<std::pair<std::string, RemoteDefault>>& defaults,
                   std::function<void(const TaskResult&)> done) override;
  void Fetch(std::chrono::seconds cacheExpiration, std::function<void(const TaskResult&)> done) override;
  LastFetch Info() const override { return info; }
  void Activate(std::function<void(const TaskResult&, bool activated)> done) override;
  RemoteValue GetValue(const std::string& key) const override;

  int ServerReads() const { return serverReads; }

 private:
  using Values = std::map<std::string, std::string>;
  void FetchFromServer();
  void Finish(const TaskResult& result);
  void Fail(const std::string& reason);
  void LoadCache();
  void SaveCache() const;

  MainThreadQueue& queue;
  Network& network;
  std::string serverPath;
  std::string cachePath;
  UtcNowFn utcNow;
  double fetchSeconds;

  Values defaults, fetched, active;
  bool activationPending = false;  // fetched values not yet made active
  std::optional<UtcTimePoint> fetchTime;
  LastFetch info;
  std::vector<std::function<void(const TaskResult&)>> waiting;  // continuations of the fetch in flight
  int serverReads = 0;
};

}  // namespace outside
