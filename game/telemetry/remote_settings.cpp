// The remote half of TelemetryService: platform check, defaults, fetch, activation and delivery.
#include <limits>
#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/telemetry/telemetry_service.h"

namespace {

// A remote text quoted in a log line: short, and without anything that would break the line.
std::string Quoted(const std::string& text) {
  std::string out;
  for (char c : text.substr(0, 40)) out += static_cast<unsigned char>(c) < 0x20 ? '?' : c;
  return "'" + out + (text.size() > 40 ? "...'" : "'");
}

}  // namespace

TelemetryService::TelemetryService(engine::Callback<> onFetchSuccess)
    : TelemetryService(std::move(onFetchSuccess), Services::OutsidePeers::Of(nullptr)) {}

TelemetryService::TelemetryService(engine::Callback<> onFetchSuccess, const Services::OutsidePeers& outsidePeers,
                                   engine::PreferenceStore& preferences, engine::Platform& devicePlatform)
    : OnFetchSuccess(std::move(onFetchSuccess)), peers(outsidePeers), store(preferences), platform(devicePlatform) {
  lmtTimeAds = DefaultLimitedTimeAds;
  peers.analytics.CheckDependencies([this, guard = life](outside::DependencyStatus status) {
    if (!guard->alive) return;
    // Without its dependencies the platform stays unused for the run: nothing is delivered, and the ad
    // scheduler keeps its own starting gap.
    if (status != outside::DependencyStatus::Available) return;
    InitRemoteConfig();
  });
}

TelemetryService::~TelemetryService() { life->alive = false; }

void TelemetryService::InitRemoteConfig() {
  const std::vector<std::pair<std::string, outside::RemoteDefault>> defaults{
      {nameShowAppOpenAd, false},
      {nameLimitedTimeAds, std::int64_t{DefaultLimitedTimeAds}},
  };
  if (!platform.IsInternetReachable()) {
    GetData();
    OnFetchSuccess();
    return;
  }
  peers.remote.SetDefaults(defaults, [this, guard = life](const outside::TaskResult&) {
    if (guard->alive) FetchDataAsync();
  });
}

FetchTask TelemetryService::FetchDataAsync() {
  FetchTask task;
  peers.remote.Fetch(FetchCacheExpiration, [this, guard = life, task](const outside::TaskResult& outcome) {
    task.state->result = outcome;
    if (guard->alive) FetchComplete(task);
  });
  return task;
}

void TelemetryService::FetchComplete(const FetchTask& fetchTask) {
  const bool fetched = fetchTask.IsCompleted() && !fetchTask.IsCanceled() && !fetchTask.IsFaulted() &&
                       fetchTask.IsCompletedSuccessfully();
  if (fetched && peers.remote.Info().lastFetchStatus == outside::LastFetchStatus::Success) {
    // Whether anything new was activated does not matter: the active values are read either way.
    peers.remote.Activate([this, guard = life](const outside::TaskResult&, bool) {
      if (guard->alive) ApplyFetchedValues();
    });
    return;
  }
  GetData();
  OnFetchSuccess();
}

void TelemetryService::ApplyFetchedValues() {
  // The gap. A value that is not an integer keeps the one of the last good fetch; one beyond the
  // 32-bit range is held at its end rather than wrapped (a wrapped huge gap would turn negative and
  // let every interstitial through).
  const outside::RemoteValue gap = peers.remote.GetValue(nameLimitedTimeAds);
  if (const std::optional<std::int64_t> seconds = gap.AsInt64()) {
    constexpr std::int64_t lowest = std::numeric_limits<int>::min();
    constexpr std::int64_t highest = std::numeric_limits<int>::max();
    if (*seconds < lowest || *seconds > highest)
      engine::Log::Warning(std::string("remote setting '") + nameLimitedTimeAds + "': " + std::to_string(*seconds) +
                           " is out of range; using " + std::to_string(*seconds < lowest ? lowest : highest));
    lmtTimeAds = static_cast<int>(*seconds < lowest ? lowest : *seconds > highest ? highest : *seconds);
    engine::Log::Info("Check time ads " + std::to_string(lmtTimeAds));
    store.SetInt(limitedTimeAdsKey, lmtTimeAds);
  } else {
    lmtTimeAds = store.GetInt(limitedTimeAdsKey, DefaultLimitedTimeAds);
    engine::Log::Warning(std::string("remote setting '") + nameLimitedTimeAds + "': " + Quoted(gap.AsText()) +
                         " is not an integer; keeping " + std::to_string(lmtTimeAds));
  }
  OnLimitTimeAdsChanged(lmtTimeAds);

  const outside::RemoteValue flag = peers.remote.GetValue(nameShowAppOpenAd);
  if (const std::optional<bool> on = flag.AsBool()) {
    isShowAppOpenAd = *on;
    store.SetInt(showAppOpenAdKey, isShowAppOpenAd ? 1 : 0);
  } else {
    isShowAppOpenAd = store.GetInt(showAppOpenAdKey, 0) != 0;
    engine::Log::Warning(std::string("remote setting '") + nameShowAppOpenAd + "': " + Quoted(flag.AsText()) +
                         " is not a boolean; keeping " + (isShowAppOpenAd ? "true" : "false"));
  }
  OnShowAppOpenAdChange(isShowAppOpenAd);

  OnFetchSuccess();
}

// The two writes above are left to the store's own flush.
void TelemetryService::GetData() {
  isShowAppOpenAd = store.GetInt(showAppOpenAdKey, 0) != 0;
  OnShowAppOpenAdChange(isShowAppOpenAd);
  lmtTimeAds = store.GetInt(limitedTimeAdsKey, DefaultLimitedTimeAds);
  OnLimitTimeAdsChanged(lmtTimeAds);
}
