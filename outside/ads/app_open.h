// The app-open ad SDK as the game uses it: one full-screen ad loaded ahead for an ad unit, shown when
// the game comes back to the foreground, and the application-state notifications that tell when that
// is. Answers come on the main thread, in a later frame step than the call that caused them.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/event.h"
#include "outside/ads/ad_types.h"

namespace outside {

enum class AppState { Foreground, Background };
const char* AppStateName(AppState state);  // "Foreground", "Background"

enum class ScreenOrientation { Portrait, LandscapeLeft, LandscapeRight };

// What an ad request or the request configuration may carry; the game sets nothing.
struct AppOpenRequest {
  std::vector<std::string> keywords;
};
struct AppOpenRequestSettings {
  bool childDirected = false;
  std::vector<std::string> testDeviceIds;
};

// Per adapter: whether it is ready, and a description.
struct AdapterState {
  std::string name;
  bool ready = false;
  std::string description;
};
struct AppOpenInitStatus {
  std::vector<AdapterState> adapters;
};

// What an app-open impression paid.
struct PaidValue {
  std::string currencyCode;
  double value = 0;
};

// One loaded ad. Shown at most once; Destroy releases it.
class AppOpenAd {
 public:
  virtual ~AppOpenAd() = default;
  virtual void Show() = 0;
  virtual void Destroy() = 0;

  engine::Event<const PaidValue&> paid;
  engine::Event<> impressionRecorded;
  engine::Event<> clicked;
  engine::Event<> fullScreenOpened;
  engine::Event<> fullScreenClosed;
  engine::Event<const AdError&> fullScreenFailed;
};

// The load's answer: an ad, or an error.
using AppOpenLoadCompletion = std::function<void(std::shared_ptr<AppOpenAd> ad, const AdError* error)>;

class AppOpenAds {
 public:
  virtual ~AppOpenAds() = default;
  // On iOS the SDK can pause the application while it is in the background; elsewhere it has no effect.
  virtual void SetPauseAppInBackgroundOnIos(bool on) = 0;
  virtual void SetEventsOnMainThread(bool on) = 0;
  virtual void SetRequestConfiguration(const AppOpenRequestSettings& configuration) = 0;
  // The completion gets the adapters' status (null when the SDK could give none).
  virtual void Initialize(std::function<void(const AppOpenInitStatus*)> completion) = 0;
  virtual void Load(const std::string& adUnitId, ScreenOrientation orientation, const AppOpenRequest& request,
                    AppOpenLoadCompletion completion) = 0;

  // The application came to the foreground or went to the background (not: an ad covered the game).
  engine::Event<AppState> appStateChanged;
};

class NullAppOpenAds final : public AppOpenAds {
 public:
  void SetPauseAppInBackgroundOnIos(bool) override {}
  void SetEventsOnMainThread(bool) override {}
  void SetRequestConfiguration(const AppOpenRequestSettings&) override {}
  void Initialize(std::function<void(const AppOpenInitStatus*)>) override {}
  void Load(const std::string&, ScreenOrientation, const AppOpenRequest&, AppOpenLoadCompletion) override {}
};

}  // namespace outside
