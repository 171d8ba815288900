// The analytics and remote-configuration service.
//
// Remote half: at construction it asks the analytics platform whether it is usable; if it is, it
// fetches the two advertising settings (the interstitial gap "limited_time_ads", the app-open flag
// "show_app_open_ad") from the remote configuration service, keeps them in the preference store for
// runs without network ("lta", "saoa"), and hands them to the two listeners, then calls OnFetchSuccess.
// Values are delivered at most once per run, always in a later frame than the construction, so the
// boot scene can connect the listeners right after it made the object. Stored values arrive flag
// first, then gap; fresh ones gap first, then flag.
//
// Analytics half: the level and tutorial events, each with the device identifier and (but the
// tutorial's) the whole days since the first launch; the level events also go to the attribution
// service. They work whether or not the remote half ever finished.
//
// Everything runs on the main thread; the outside services' continuations come back there.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

#include "engine/core/event.h"
#include "engine/core/handle.h"
#include "engine/platform/platform.h"
#include "engine/prefs/preference_store.h"
#include "game/telemetry/outside_peers.h"
#include "outside/remote/remote_config.h"

// A remote-configuration fetch as the game holds it: pending until the service answers, then how it
// ended.
class FetchTask {
 public:
  bool IsCompleted() const { return state->result.has_value(); }
  bool IsCanceled() const { return state->result && state->result->Cancelled(); }
  bool IsFaulted() const { return state->result && state->result->Failed(); }
  bool IsCompletedSuccessfully() const { return state->result && state->result->Succeeded(); }

 private:
  friend class TelemetryService;
  struct State {
    std::optional<outside::TaskResult> result;
  };
  std::shared_ptr<State> state = std::make_shared<State>();
};

class TelemetryService {
 public:
  // Remote keys and the preference keys that keep their last values.
  static constexpr const char* nameShowAppOpenAd = "show_app_open_ad";
  static constexpr const char* nameLimitedTimeAds = "limited_time_ads";
  static constexpr const char* showAppOpenAdKey = "saoa";
  static constexpr const char* limitedTimeAdsKey = "lta";
  static constexpr int DefaultLimitedTimeAds = 70;
  static constexpr std::chrono::hours FetchCacheExpiration{12};

  // Event parameter names.
  static constexpr const char* user_id = "user_id";
  static constexpr const char* max_stage = "max_stage";
  static constexpr const char* user_day = "user_day";
  static constexpr const char* level = "level";
  static constexpr const char* replay = "replay";
  static constexpr const char* booster_hint = "booster_hint";
  static constexpr const char* success = "success";
  static constexpr const char* time = "time";
  static constexpr const char* stage = "stage";
  static constexpr const char* result = "result";
  static constexpr const char* play_order = "play_order";
  static constexpr const char* FirstTimeKey = "FirstTimeLoad";

  // Begins the platform check with the run's outside services and returns at once.
  explicit TelemetryService(engine::Callback<> onFetchSuccess);
  TelemetryService(engine::Callback<> onFetchSuccess, const Services::OutsidePeers& peers,
                   engine::PreferenceStore& store = engine::PreferenceStore::Main(),
                   engine::Platform& platform = engine::Platform::Main());
  ~TelemetryService();
  TelemetryService(const TelemetryService&) = delete;
  TelemetryService& operator=(const TelemetryService&) = delete;

  // Called once the values have been delivered, by whichever path.
  engine::Callback<> OnFetchSuccess;
  engine::Callback<bool> OnShowAppOpenAdChange;
  engine::Callback<int> OnLimitTimeAdsChanged;

  // --- remote configuration ---
  void InitRemoteConfig();
  FetchTask FetchDataAsync();
  void FetchComplete(const FetchTask& fetchTask);
  void GetData();

  bool IsShowAppOpenAd() const { return isShowAppOpenAd; }
  int LmtTimeAds() const { return lmtTimeAds; }

  // --- analytics events ---
  void LevelStart(int _maxStage, int _level, int _replay);
  void LevelEnd(int _maxStage, int _boosterHint, int _success, int _time, int _level, int _replay);
  void Booster(int _maxStage, int _stage, int _result, int _playOrder);
  void TutorialStep(int stepMax);

 private:
  void ApplyFetchedValues();
  std::int64_t NumberOfDaysPlayed();

  bool isShowAppOpenAd = false;
  int lmtTimeAds = DefaultLimitedTimeAds;

  Services::OutsidePeers peers;
  engine::PreferenceStore& store;
  engine::Platform& platform;
  // The platform's answers may come after this object is gone.
  engine::LifeTokenPtr life = std::make_shared<engine::LifeToken>();
};

// The services live in one namespace; this one is declared at the top level and is found under both names.
namespace Services {
using ::TelemetryService;
}
