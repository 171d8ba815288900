/*
 * Serves app-open ads through a queue: Initialize, Load, Show and pause changes post their work,
 * so no answer arrives inside the call that asked for it. Load checks the request at once but
 * decides the fill after its delay, handing out an Ad that goes onto the AdScreen and turns that
 * screen's callbacks into events. Queued work and ads refer back to the LocalAppOpenAds object,
 * which must outlive both.
 */
#include "outside/ads/local_app_open.h"

#include <cctype>

#include "engine/core/log.h"
#include "outside/ads/impressions.h"

namespace outside {
namespace {

// "pub-<publisher number>/<unit number>"
bool IsUnitId(const std::string& unit) {
  const auto slash = unit.find('/');
  // Both numbers need at least one digit: "pub-12/34" passes, while "pub-/34" (slash at 4) and
  // "pub-12/" fail. A second slash fails the digit test below.
  if (unit.rfind("pub-", 0) != 0 || slash == std::string::npos || slash == 4 || slash + 1 == unit.size()) return false;
  for (std::size_t i = 4; i < unit.size(); ++i)
    if (i != slash && !std::isdigit(static_cast<unsigned char>(unit[i]))) return false;
  return true;
}

}  // namespace

const char* AppStateName(AppState state) { return state == AppState::Foreground ? "Foreground" : "Background"; }

// Must be owned by a shared_ptr, as Load arranges with make_shared, because shared_from_this
// throws otherwise. The queued Show and the screen's callbacks each hold a reference.
class LocalAppOpenAds::Ad final : public AppOpenAd, public std::enable_shared_from_this<Ad> {
 public:
  Ad(LocalAppOpenAds& owner, std::string unit, double value) : owner(owner), unit(std::move(unit)), value(value) {}

  void Show() override {
    owner.queue.Post([self = shared_from_this()] { self->Present(); });
  }
  // Only sets a flag: a Show still in the queue will then fail, but an ad already on screen stays
  // up.
  void Destroy() override { destroyed = true; }

 private:
  void Present() {
    // Checked when the queued work runs, so a Destroy made after Show still counts.
    if (destroyed || shown) {
      fullScreenFailed.Invoke(AdError{AdErrorCode::InvalidRequest,
                                      destroyed ? "the ad was destroyed" : "the ad was shown already"});
      return;
    }
    FullScreenAd ad;
    ad.kind = FullScreenKind::AppOpen;
    ad.advertiser = "UNIT " + unit;
    ad.durationSeconds = owner.config.appOpen.durationSeconds;
    ad.closeAfterSeconds = owner.config.appOpen.closeAfterSeconds;
    // The screen keeps the ad alive while it is up, whatever the game does with its reference.
    ad.onClosed = [self = shared_from_this()](bool) { self->fullScreenClosed.Invoke(); };
    ad.onPressed = [self = shared_from_this()] { self->clicked.Invoke(); };
    // A refusal leaves shown false, so the same ad can be tried again later.
    if (auto refused = owner.screen.Present(std::move(ad))) {
      fullScreenFailed.Invoke(*refused);
      return;
    }
    // Set before the events, so a Show called from one of their handlers is reported as an invalid
    // request.
    shown = true;
    fullScreenOpened.Invoke();
    impressionRecorded.Invoke();
    paid.Invoke(PaidValue{"USD", value});
  }

  LocalAppOpenAds& owner;
  std::string unit;
  double value;
  bool destroyed = false;
  bool shown = false;
};

LocalAppOpenAds::LocalAppOpenAds(MainThreadQueue& queue, AdScreen& screen, Network& network, const AdsConfig& config,
                                 std::uint64_t seed)
    : queue(queue), screen(screen), network(network), config(config), random(seed) {}

void LocalAppOpenAds::SetEventsOnMainThread(bool on) {
  // There is only the main thread here; every answer already arrives on it.
  if (!on) engine::Log::Info("app-open ads: events are raised on the main thread in any case");
}

void LocalAppOpenAds::Initialize(std::function<void(const AppOpenInitStatus*)> completion) {
  // Once initialised, a repeated call is answered without the delay; one made while the first is
  // still pending waits the full latency.
  const double delay = initialised ? 0.0 : config.initLatencySeconds;
  // Lets Load accept requests before initialisation has completed.
  initialising = true;
  queue.PostAfter(delay, [this, completion = std::move(completion)] {
    initialised = true;
    initialising = false;
    AppOpenInitStatus status;
    status.adapters.push_back({"app-open network", network.IsReachable(),
                               network.IsReachable() ? "ready" : "no internet connection; ads will not fill"});
    if (completion) completion(&status);
  });
}

void LocalAppOpenAds::Load(const std::string& adUnitId, ScreenOrientation, const AppOpenRequest&,
                           AppOpenLoadCompletion completion) {
  ++loads;
  // Moves the completion out of Load's parameter, so it may be used once and must be followed by a
  // return. The error is copied into the queued work; the pointer passed on is valid only during
  // the callback.
  auto fail = [this, &completion](AdError error, double delay) {
    queue.PostAfter(delay, [completion = std::move(completion), error] {
      if (completion) completion(nullptr, &error);
    });
  };
  if (!initialised && !initialising) {
    fail({AdErrorCode::NotInitialised, "the SDK is not initialised"}, 0.0);
    return;
  }
  if (!IsUnitId(adUnitId)) {
    fail({AdErrorCode::InvalidRequest, "invalid ad unit '" + adUnitId + "'"}, 0.0);
    return;
  }
  queue.PostAfter(config.appOpen.latencySeconds, [this, adUnitId, completion = std::move(completion)] {
    AdError error;
    // Reachability and fill are decided when the delay ends, so a connection lost in the meantime
    // fails the load.
    if (!network.IsReachable()) {
      error = {AdErrorCode::NoInternet, "network error: no internet connection"};
    } else if (RollFill(random, config.AppOpenFillRate(adUnitId))) {
      // The price is fixed at load and reported by paid when shown: an eCPM of 12, a spread of 0.5
      // and a draw of 0 give 0.006.
      const double spread = 1.0 + config.revenueSpread * (2.0 * random.Value() - 1.0);
      auto ad = std::make_shared<Ad>(*this, adUnitId, config.appOpenEcpm / 1000.0 * spread);
      if (completion) completion(ad, nullptr);
      return;
    } else {
      error = {AdErrorCode::NoFill, "no fill"};
    }
    if (completion) completion(nullptr, &error);
  });
}

void LocalAppOpenAds::OnApplicationPause(bool paused) {
  // The state is captured by value, so each change is reported as it was when the call was made.
  queue.Post([this, paused] { appStateChanged.Invoke(paused ? AppState::Background : AppState::Foreground); });
}

}  // namespace outside
