/*
 * Serves configuration values from three maps: defaults set by the game, values fetched from the
 * server file, and the active ones that GetValue prefers. Fetch fills the second map and Activate
 * copies it to the third, so fetched values stay invisible until activated. Answers go through the
 * main-thread queue, never from inside the call that asked. Both steps save the cache, and the
 * constructor loads it. Queued work captures `this`, so the object must outlive the items it has
 * posted.
 */
#include "outside/remote/local_remote_config.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <chrono>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "outside/config/config_reader.h"

namespace outside {
namespace {

using Json = nlohmann::ordered_json;

// The service keeps every value as text: the server's true becomes "true", 45 becomes "45".
std::string AsText(const Json& v) { return v.is_string() ? v.get<std::string>() : v.dump(); }

std::string DefaultText(const RemoteDefault& d) {
  if (const bool* b = std::get_if<bool>(&d)) return *b ? "true" : "false";
  if (const std::int64_t* i = std::get_if<std::int64_t>(&d)) return std::to_string(*i);
  // The JSON writer gives the shortest exact form, so 0.5 becomes "0.5" where std::to_string would
  // give "0.500000".
  if (const double* x = std::get_if<double>(&d)) return Json(*x).dump();
  return std::get<std::string>(d);
}

}  // namespace

LocalRemoteConfig::LocalRemoteConfig(MainThreadQueue& queue, Network& network, std::string serverPath,
                                     std::string cachePath, UtcNowFn utcNow, double fetchSeconds)
    : queue(queue),
      network(network),
      serverPath(std::move(serverPath)),
      cachePath(std::move(cachePath)),
      utcNow(std::move(utcNow)),
      fetchSeconds(fetchSeconds) {
  LoadCache();
}

void LocalRemoteConfig::SetDefaults(const std::vector<std::pair<std::string, RemoteDefault>>& given,
                                    std::function<void(const TaskResult&)> done) {
  // The defaults can be read as soon as this call returns; only `done` waits for the queue. Keys
  // from earlier calls stay unless they are given again.
  for (const auto& [key, value] : given) defaults[key] = DefaultText(value);
  queue.Post([done = std::move(done)] {
    if (done) done(TaskResult{});
  });
}

void LocalRemoteConfig::Fetch(std::chrono::seconds cacheExpiration, std::function<void(const TaskResult&)> done) {
  waiting.push_back(std::move(done));
  // The list doubles as the in-flight mark, so a joining caller gets the running fetch's result
  // and its own cacheExpiration is not looked at.
  if (waiting.size() > 1) return;  // joins the fetch in flight
  info.lastFetchStatus = LastFetchStatus::Pending;
  const UtcTimePoint now = utcNow();
  // A clock set back before the last fetch counts as expired: the cache's age is unknown.
  if (fetchTime && now >= *fetchTime && now - *fetchTime < cacheExpiration) {
    queue.Post([this] {
      info = {LastFetchStatus::Success, fetchTime, ""};
      Finish(TaskResult{});
    });
    return;
  }
  queue.PostAfter(fetchSeconds, [this] { FetchFromServer(); });
}

void LocalRemoteConfig::FetchFromServer() {
  // Tested after the delay, so a connection lost or regained since the Fetch call decides the
  // outcome.
  if (!network.IsReachable()) {
    Fail("no internet connection");
    return;
  }
  ++serverReads;
  ConfigReader server;
  if (!server.Open(serverPath)) {
    Fail(server.Error());
    return;
  }
  Values values;
  for (auto it = server.Root().begin(); it != server.Root().end(); ++it) values[it.key()] = AsText(it.value());
  // Replaces the whole set, so a key removed from the server file is gone after the next
  // activation.
  fetched = std::move(values);
  // Set even when the new values equal the active ones, so the next Activate reports true.
  activationPending = true;
  fetchTime = utcNow();
  // Comes after fetchTime is set, because the cache stores that time.
  SaveCache();
  info = {LastFetchStatus::Success, fetchTime, ""};
  Finish(TaskResult{});
}

void LocalRemoteConfig::Fail(const std::string& reason) {
  engine::Log::Warning("remote configuration: fetch failed: " + reason);
  // Only the status and reason change; the values in hand and fetchTime stay, so a later Fetch can
  // still be answered from the cache.
  info.lastFetchStatus = LastFetchStatus::Failure;
  info.failureReason = reason;
  Finish(TaskResult{TaskResult::Outcome::Failed, reason});
}

void LocalRemoteConfig::Finish(const TaskResult& result) {
  // The list is emptied before any continuation runs, so one that calls Fetch again starts a new
  // fetch instead of joining the one that is ending.
  auto continuations = std::move(waiting);
  waiting.clear();
  for (auto& done : continuations)
    if (done) done(result);
}

void LocalRemoteConfig::Activate(std::function<void(const TaskResult&, bool activated)> done) {
  queue.Post([this, done = std::move(done)] {
    // Read when the item runs, not when Activate is called, so a fetch that finishes in between is
    // activated too.
    const bool activated = activationPending;
    if (activated) {
      active = fetched;
      activationPending = false;
      SaveCache();
    }
    if (done) done(TaskResult{}, activated);
  });
}

RemoteValue LocalRemoteConfig::GetValue(const std::string& key) const {
  // An active value hides the default of the same key, even when its text is empty.
  if (auto it = active.find(key); it != active.end()) return {it->second, ValueSource::Remote};
  if (auto it = defaults.find(key); it != defaults.end()) return {it->second, ValueSource::Default};
  return {};
}

// ------------------------------------------------------------------ cache file

void LocalRemoteConfig::LoadCache() {
  if (cachePath.empty() || !std::filesystem::exists(cachePath)) return;
  ConfigReader r;
  // Read into locals first, so a cache that turns out to be damaged halfway leaves none of its
  // values behind.
  Values loadedFetched, loadedActive;
  if (r.Open(cachePath)) {
    // The clock's own range bounds the time (its nanoseconds overflow past the year 2262).
    const std::int64_t latestMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(UtcTimePoint::duration::max()).count();
    const std::int64_t ms = r.Integer("/fetchTimeMs", 0, latestMs);
    for (const std::string& key : r.Keys("/fetched")) loadedFetched[key] = r.Text("/fetched/" + PointerToken(key));
    for (const std::string& key : r.Keys("/active")) loadedActive[key] = r.Text("/active/" + PointerToken(key));
    if (r.Ok()) {
      fetchTime = FromUnixMillis(ms);
      fetched = std::move(loadedFetched);
      active = std::move(loadedActive);
      // The flag is not in the file; differing maps show that the last run fetched values it did
      // not activate.
      activationPending = fetched != active;
      return;
    }
  }
  // A damaged cache only costs a fetch from the server.
  engine::Log::Warning("remote configuration: ignoring the cache: " + r.Error());
}

void LocalRemoteConfig::SaveCache() const {
  if (cachePath.empty()) return;
  Json doc;
  doc["fetchTimeMs"] = fetchTime ? ToUnixMillis(*fetchTime) : 0;
  doc["fetched"] = Json::object();
  for (const auto& [k, v] : fetched) doc["fetched"][k] = v;
  doc["active"] = Json::object();
  for (const auto& [k, v] : active) doc["active"][k] = v;
  // Written beside and renamed over, so a crash leaves the old cache or the new one.
  const std::string temp = cachePath + ".tmp";
  {
    // The inner block closes the stream, so the text is written out before the rename.
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    // Bytes that are not valid UTF-8 are replaced; the default handler would throw.
    out << doc.dump(2, ' ', false, Json::error_handler_t::replace) << '\n';
    if (!out) {
      engine::Log::Warning("remote configuration: cannot write the cache '" + temp + "'");
      return;
    }
  }
  std::error_code ec;
  // The error_code form reports a failure instead of throwing; the values in memory stay in use
  // and only the file is out of date.
  std::filesystem::rename(temp, cachePath, ec);
  if (ec) engine::Log::Warning("remote configuration: cannot write the cache '" + cachePath + "': " + ec.message());
}

}  // namespace outside
