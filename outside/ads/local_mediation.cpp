/*
 * Runs interstitials, rewarded videos and banners as small state machines whose steps are closures
 * on the main-thread queue. A load waits the configured latency, then rolls for a fill; a
 * full-screen show hands a FullScreenAd to the screen and turns its callbacks into events. Since
 * time passes between posting and running, load and show steps check the state again before they
 * act, with a generation for slots and an id for banners. Loads are refused until Init has
 * completed; rewarded videos then request themselves, while the other formats wait for the game to
 * ask.
 */
#include "outside/ads/local_mediation.h"

#include <algorithm>

#include "engine/core/log.h"
#include "outside/config/build_settings.h"

namespace outside {
namespace {

const char* FormatName(AdFormat f) {
  switch (f) {
    case AdFormat::Banner: return "banner";
    case AdFormat::Interstitial: return "interstitial";
    case AdFormat::RewardedVideo: return "rewarded video";
  }
  return "ad";
}

std::string OrDefault(const std::string& placement, const char* fallback) {
  return placement.empty() ? std::string(fallback) : placement;
}

}  // namespace

LocalAdMediation::LocalAdMediation(MainThreadQueue& queue, AdScreen& screen, Network& network,
                                   const AdsConfig& config, std::uint64_t seed)
    : queue(queue), screen(screen), network(network), config(config), random(seed), impressions(config, random) {
  // The listener captures this, so its id is kept for the destructor to remove it; otherwise a
  // later network change would call into a destroyed object.
  networkListener = network.changed.AddListener([this](bool reachable) { OnNetworkChanged(reachable); });
}

LocalAdMediation::~LocalAdMediation() { network.changed.RemoveListener(networkListener); }

// ------------------------------------------------------------------ set-up

void LocalAdMediation::Init(const std::string& appKey, const std::vector<AdFormat>& requested) {
  // A failed initialisation passes this check, so Init may be called again with another key; a
  // pending or finished one keeps its formats.
  if (init == InitState::Pending || init == InitState::Done) {
    engine::Log::Warning("ad mediation: already initialised; the second initialisation is ignored");
    return;
  }
  init = InitState::Pending;
  formats = requested;
  const bool validKey = IsMediationAppKey(appKey);  // the key itself is never logged
  queue.PostAfter(config.initLatencySeconds, [this, validKey] {
    if (!validKey) {
      init = InitState::Failed;
      engine::Log::Error("ad mediation: initialisation failed: the app key is not a valid key");
      return;
    }
    init = InitState::Done;
    std::string names;
    for (AdFormat f : formats) names += (names.empty() ? "" : ", ") + std::string(FormatName(f));
    engine::Log::Info("ad mediation: initialised (" + names + ")");
    // Listeners hear of completion before the first video is requested. The state is already Done,
    // so a load they start from this event is not refused as too early.
    events.initializationCompleted.Invoke();
    if (FormatReady(AdFormat::RewardedVideo)) RequestRewardedVideo();
  });
}

void LocalAdMediation::CheckIntegration() {
  engine::Log::Info("ad mediation: integration check");
  for (const AdNetworkBehaviour& n : config.networks) engine::Log::Info("ad mediation: adapter " + n.name + " - VERIFIED");
  engine::Log::Info("ad mediation: integration check done: " + std::to_string(config.networks.size()) +
                    " adapters verified");
}

void LocalAdMediation::SetConsent(bool given) {
  consent = given;
  engine::Log::Info(std::string("ad mediation: consent ") + (given ? "given" : "not given"));
}

bool LocalAdMediation::FormatReady(AdFormat format) const {
  return init == InitState::Done && std::find(formats.begin(), formats.end(), format) != formats.end();
}

// Tells why a load can't start, or nothing when it may. Both refusals carry NotInitialised; the
// message tells a missing SDK set-up from a format left out of Init.
std::optional<AdError> LocalAdMediation::LoadRefusal(AdFormat format) const {
  if (init != InitState::Done) return AdError{AdErrorCode::NotInitialised, "the SDK is not initialised"};
  if (!FormatReady(format))
    return AdError{AdErrorCode::NotInitialised, std::string("the ") + FormatName(format) + " format was not initialised"};
  return std::nullopt;
}

void LocalAdMediation::AdapterLine(int index, const char* format, const char* what) const {
  if (!adapterDebug) return;
  engine::Log::Write(engine::LogLevel::Debug,
                     "ad mediation: " + impressions.Network(index).name + " adapter: " + format + " " + what);
}

void LocalAdMediation::OnNetworkChanged(bool reachable) {
  // Without tracking, a lost connection leaves a ready video in place, and missed loads rely on
  // the retry timer in FinishRewardedLoad.
  if (!tracking) return;
  // Tracking the connection, the SDK reports at once that no video can play offline, and asks for one
  // again when the connection is back.
  queue.Post([this, reachable] {
    if (!reachable && rewarded.state == Slot::Ready) {
      rewarded.state = Slot::Empty;
      SetRewardedAvailable(false);
    } else if (reachable && FormatReady(AdFormat::RewardedVideo)) {
      RequestRewardedVideo();
    }
  });
}

// ------------------------------------------------------------------ interstitials

void LocalAdMediation::LoadInterstitial() {
  if (auto refusal = LoadRefusal(AdFormat::Interstitial)) {
    queue.Post([this, e = *refusal] { events.interstitialLoadFailed.Invoke(e); });
    return;
  }
  if (interstitial.state == Slot::Loading) return;  // the load in flight answers
  if (interstitial.state == Slot::Ready) {
    // The ad is announced again rather than loaded again. A show queued earlier may use it up
    // first, hence the second look at the state.
    queue.Post([this] {
      if (interstitial.state == Slot::Ready) events.interstitialReady.Invoke();
    });
    return;
  }
  interstitial.state = Slot::Loading;
  const std::uint64_t generation = ++interstitial.generation;
  queue.PostAfter(config.interstitial.latencySeconds, [this, generation] { FinishInterstitialLoad(generation); });
}

void LocalAdMediation::FinishInterstitialLoad(std::uint64_t generation) {
  if (generation != interstitial.generation || interstitial.state != Slot::Loading) return;
  if (!network.IsReachable()) {
    interstitial.state = Slot::Empty;
    events.interstitialLoadFailed.Invoke(AdError{AdErrorCode::NoInternet, "no internet connection"});
    return;
  }
  const bool filled = RollFill(random, config.interstitial.fillRate);
  // The network is picked before the fill is judged, so a miss also has an adapter to name in the
  // debug line.
  const int index = impressions.PickNetwork();
  if (!filled) {
    interstitial.state = Slot::Empty;
    AdapterLine(index, "interstitial", "no fill");
    events.interstitialLoadFailed.Invoke(AdError{AdErrorCode::NoFill, "no ads to show"});
    return;
  }
  interstitial.state = Slot::Ready;
  interstitial.network = index;
  AdapterLine(index, "interstitial", "loaded");
  events.interstitialReady.Invoke();
}

void LocalAdMediation::ShowInterstitial(const std::string& placement) {
  queue.Post([this, name = OrDefault(placement, "default")] { PresentInterstitial(name); });
}

void LocalAdMediation::PresentInterstitial(const std::string& placement) {
  if (interstitial.state != Slot::Ready) {
    events.interstitialShowFailed.Invoke(AdError{AdErrorCode::NotReady, "no interstitial is loaded"});
    return;
  }
  const int index = interstitial.network;
  FullScreenAd ad;
  ad.kind = FullScreenKind::Interstitial;
  ad.placement = placement;
  ad.advertiser = impressions.Network(index).name;
  ad.durationSeconds = config.interstitial.durationSeconds;
  ad.closeAfterSeconds = config.interstitial.closeAfterSeconds;
  ad.onClosed = [this](bool) { events.interstitialClosed.Invoke(); };
  ad.onPressed = [this] { events.interstitialClicked.Invoke(); };
  if (auto refused = screen.Present(std::move(ad))) {
    events.interstitialShowFailed.Invoke(*refused);  // the loaded ad stays for a later show
    return;
  }
  // The slot is emptied only once the screen has taken the ad, and before the events, so a
  // listener that calls LoadInterstitial from one of them starts a new load instead of being told
  // the old ad is ready.
  interstitial.state = Slot::Empty;
  events.interstitialOpened.Invoke();
  events.interstitialShowSucceeded.Invoke();
  events.impressionDataReady.Invoke(impressions.Make(index, AdFormat::Interstitial, placement, consent));
}

// ------------------------------------------------------------------ rewarded videos

void LocalAdMediation::RequestRewardedVideo() {
  // Init, a closed video, the retry timer and a returning connection can all ask; accepting only
  // an empty slot keeps them from starting two loads at once or discarding a ready video.
  if (rewarded.state != Slot::Empty) return;
  if (tracking && !network.IsReachable()) return;  // asked for again when the connection is back
  rewarded.state = Slot::Loading;
  const std::uint64_t generation = ++rewarded.generation;
  queue.PostAfter(config.rewardedVideo.latencySeconds, [this, generation] { FinishRewardedLoad(generation); });
}

void LocalAdMediation::FinishRewardedLoad(std::uint64_t generation) {
  if (generation != rewarded.generation || rewarded.state != Slot::Loading) return;
  // Emptied up front, so a miss below leaves a slot that RequestRewardedVideo will accept again; a
  // fill overrides it.
  rewarded.state = Slot::Empty;
  bool filled = false;
  int index = 0;
  if (network.IsReachable()) {
    filled = RollFill(random, config.rewardedVideo.fillRate);
    index = impressions.PickNetwork();
    AdapterLine(index, "rewarded video", filled ? "loaded" : "no fill");
  }
  if (filled) {
    rewarded.state = Slot::Ready;
    rewarded.network = index;
    SetRewardedAvailable(true);
    return;
  }
  SetRewardedAvailable(false);
  // With tracking on, OnNetworkChanged restarts the loading, so no timer is needed while offline.
  // Otherwise the retry repeats after each miss until a video is filled.
  if (tracking && !network.IsReachable()) return;
  queue.PostAfter(config.rewardedRetrySeconds, [this] { RequestRewardedVideo(); });
}

// Raises an event only when availability changes: misses in a row are reported once at most, and a
// first load that misses raises nothing because the flag starts false.
void LocalAdMediation::SetRewardedAvailable(bool available) {
  if (available == rewardedAvailable) return;
  rewardedAvailable = available;
  if (available) events.rewardedVideoAvailable.Invoke();
  else events.rewardedVideoUnavailable.Invoke();
}

void LocalAdMediation::ShowRewardedVideo(const std::string& placement) {
  queue.Post([this, name = OrDefault(placement, "default")] { PresentRewarded(name); });
}

void LocalAdMediation::PresentRewarded(const std::string& placement) {
  if (rewarded.state != Slot::Ready) {
    events.rewardedVideoShowFailed.Invoke(AdError{AdErrorCode::NotReady, "no rewarded video is available"});
    return;
  }
  const int index = rewarded.network;
  const AdPlacement reward{placement, config.rewardName, config.rewardAmount};
  FullScreenAd ad;
  ad.kind = FullScreenKind::RewardedVideo;
  ad.placement = placement;
  ad.advertiser = impressions.Network(index).name;
  ad.durationSeconds = config.rewardedVideo.durationSeconds;
  ad.closeAfterSeconds = config.rewardedVideo.closeAfterSeconds;
  ad.onClosed = [this, reward](bool finished) {
    // Only a video watched to its end earns the reward.
    if (finished) {
      if (clientSideCallbacks) events.rewardedVideoRewarded.Invoke(reward);
      else engine::Log::Info("ad mediation: reward for placement " + reward.name +
                             " goes to the game's server only (client-side callbacks are off)");
    }
    // A video closed early skips the reward but still raises the closed event and asks for the
    // next load.
    events.rewardedVideoClosed.Invoke();
    RequestRewardedVideo();
  };
  ad.onPressed = [this, reward] { events.rewardedVideoClicked.Invoke(reward); };
  if (auto refused = screen.Present(std::move(ad))) {
    events.rewardedVideoShowFailed.Invoke(*refused);
    return;
  }
  // IsRewardedVideoAvailable is already false when the opened event is raised; the unavailable
  // event follows it.
  rewarded.state = Slot::Empty;
  events.rewardedVideoOpened.Invoke();
  SetRewardedAvailable(false);
  events.impressionDataReady.Invoke(impressions.Make(index, AdFormat::RewardedVideo, placement, consent));
}

// ------------------------------------------------------------------ banners

void LocalAdMediation::LoadBanner(BannerSize size, BannerPosition position) {
  DestroyBanner();  // one banner at a time
  banner = Banner{size, position};
  // Answers carry this id, so a late one for a replaced banner is dropped: if banner 1 is still
  // loading when banner 2 is asked for, the answer for 1 finds id 2 and returns.
  const std::uint64_t id = banner->id = nextBannerId++;
  if (auto refusal = LoadRefusal(AdFormat::Banner)) {
    banner->state = Banner::Failed;
    queue.Post([this, id, e = *refusal] {
      if (banner && banner->id == id) events.bannerLoadFailed.Invoke(e);
    });
    return;
  }
  queue.PostAfter(config.banner.latencySeconds, [this, id] { FinishBannerLoad(id); });
}

void LocalAdMediation::FinishBannerLoad(std::uint64_t id) {
  if (!banner || banner->id != id || banner->state != Banner::Loading) return;
  if (!network.IsReachable()) {
    banner->state = Banner::Failed;
    events.bannerLoadFailed.Invoke(AdError{AdErrorCode::NoInternet, "no internet connection"});
    return;
  }
  const bool filled = RollFill(random, config.banner.fillRate);
  const int index = impressions.PickNetwork();
  AdapterLine(index, "banner", filled ? "loaded" : "no fill");
  if (!filled) {
    banner->state = Banner::Failed;
    events.bannerLoadFailed.Invoke(AdError{AdErrorCode::NoFill, "no ads to show"});
    return;
  }
  banner->state = Banner::Loaded;
  banner->network = index;
  events.bannerLoaded.Invoke();
  // A listener may have destroyed or replaced the banner, so it is looked up again. If the
  // listener called DisplayBanner, the banner goes up here, and the step that call posted finds
  // onScreen set and does nothing.
  if (banner && banner->id == id && banner->displayRequested) PutBannerOnScreen();
}

void LocalAdMediation::DisplayBanner() {
  if (!banner) return;
  // Remembered even while the banner is loading; FinishBannerLoad then shows it as soon as it is
  // filled.
  banner->displayRequested = true;
  if (banner->state != Banner::Loaded || banner->onScreen) return;
  queue.Post([this, id = banner->id] {
    if (banner && banner->id == id && banner->state == Banner::Loaded && !banner->onScreen) PutBannerOnScreen();
  });
}

// Resetting the banner also cancels its queued load and display steps, as they find no banner or
// another id.
void LocalAdMediation::DestroyBanner() {
  if (banner && banner->onScreen) screen.RemoveBanner();
  banner.reset();
}

// Expects a loaded banner. It serves the first display and each refresh, so both restart the
// refresh clock and raise an impression; banners take no placement, hence "default".
void LocalAdMediation::PutBannerOnScreen() {
  banner->onScreen = true;
  banner->shownSeconds = 0;
  ScreenBanner shown{banner->size, banner->position, impressions.Network(banner->network).name, [this] {
                       events.bannerClicked.Invoke();
                       OpenAdvertiserPage();
                     }};
  screen.ShowBanner(std::move(shown));
  events.impressionDataReady.Invoke(impressions.Make(banner->network, AdFormat::Banner, "default", consent));
}

// Time counts only while the banner is on screen and uncovered, so a pause or a covering ad holds
// the clock where it was.
void LocalAdMediation::Advance(double realDt) {
  // A displayed banner shows a new ad now and then; each is an impression of its own.
  if (!banner || !banner->onScreen || appPaused || screen.IsCovering()) return;
  banner->shownSeconds += realDt;
  // The small tolerance absorbs rounding: ten steps of 0.1 add up to 0.9999999999999999, which
  // still counts as a full second. Without it such a refresh would slip to the next step.
  if (banner->shownSeconds + 1e-9 < config.bannerRefreshSeconds) return;
  banner->network = impressions.PickNetwork();
  PutBannerOnScreen();
}

void LocalAdMediation::OpenAdvertiserPage() {
  if (!banner) return;
  FullScreenAd page;
  page.kind = FullScreenKind::AdvertiserPage;
  page.advertiser = impressions.Network(banner->network).name;
  page.durationSeconds = config.landingPageSeconds;
  page.onClosed = [this](bool) { events.bannerScreenDismissed.Invoke(); };
  if (auto refused = screen.Present(std::move(page))) {
    engine::Log::Info("ad mediation: the advertiser page could not open: " + refused->message);
    return;
  }
  events.bannerScreenPresented.Invoke();
}

}  // namespace outside
