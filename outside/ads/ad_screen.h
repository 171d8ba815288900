// What the ad stand-ins put on the screen: at most one full-screen ad (an interstitial, a rewarded
// video, an app-open ad or an advertiser's page) and at most one banner. A full-screen ad covers the
// game and pauses it the way a phone does when another screen comes to the front: the engine's
// application-pause notification with true, no game frames, the game clock standing still; false
// again when it closes. The ad itself keeps counting down in real time and takes presses meanwhile.
//
// This file is the logic only (layout in screen pixels, countdown, presses, the pause); drawing is in
// ad_overlay_draw.cpp so that tests run it headless. Presses are recorded when they arrive and acted on
// in Advance, which runs in the services' frame step, so the owners' callbacks always run there.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/core/math.h"
#include "engine/render/canvas.h"
#include "outside/ads/ad_types.h"

namespace engine {
class World;
}

namespace outside {

enum class FullScreenKind { Interstitial, RewardedVideo, AppOpen, AdvertiserPage };

struct FullScreenAd {
  FullScreenKind kind = FullScreenKind::Interstitial;
  std::string placement;   // may be empty
  std::string advertiser;  // the network that filled it
  double durationSeconds = 5;
  double closeAfterSeconds = 0;  // the close control appears this long after the start
  // finished: ran its whole duration; false: the player pressed the close control.
  std::function<void(bool finished)> onClosed;
  std::function<void()> onPressed;  // a press on the ad anywhere but the close control
};

struct ScreenBanner {
  BannerSize size = BannerSize::Standard;
  BannerPosition position = BannerPosition::Bottom;
  std::string advertiser;
  std::function<void()> onPressed;
};

// Everything the drawing needs, in screen pixels (origin top left).
struct AdOverlayLayout {
  struct FullScreen {
    engine::ScreenRect area;
    FullScreenKind kind;
    std::string title;       // "INTERSTITIAL", "REWARDED VIDEO", ...
    std::string placement;   // "PLACEMENT: EndLevel", empty when none
    std::string advertiser;
    std::string countdown;   // "CLOSES IN 4", "REWARD IN 12"
    float progress = 0;      // 0 at the start, 1 at the end
    bool closeVisible = false;
    engine::ScreenRect closeControl;
  };
  struct Banner {
    engine::ScreenRect area;
    BannerSize size;
    BannerPosition position;
    std::string label;
  };
  std::optional<FullScreen> fullScreen;
  std::optional<Banner> banner;  // absent while a full-screen ad covers it
  float unit = 1;                // pixels per density-independent pixel
};

class AdScreen {
 public:
  explicit AdScreen(engine::World& world) : world(world) {}
  AdScreen(const AdScreen&) = delete;
  AdScreen& operator=(const AdScreen&) = delete;

  bool IsCovering() const { return ad.has_value(); }
  std::optional<FullScreenKind> CoveringKind() const;
  // True while this screen itself raises the pause notification (so listeners can tell an ad's pause
  // from the application leaving the foreground).
  bool IsRaisingPause() const { return raisingPause; }

  // Puts `ad` over the game and pauses it. Refused (with the reason) while another full-screen ad is up
  // or while the application is paused by something else (it is in the background).
  std::optional<AdError> Present(FullScreenAd ad);
  // The banner on screen; a new one replaces the old.
  void ShowBanner(ScreenBanner banner);
  void RemoveBanner() { banner.reset(); }
  bool HasBanner() const { return banner.has_value(); }

  // A press in screen pixels. Returns true when an ad is under it (the press is the ad's).
  bool Press(engine::Vec2 point);
  // Acts on recorded presses, then counts the full-screen ad down by `realDt`, closing it at its end.
  void Advance(double realDt);

  void SetScreenSize(engine::Vec2 size) { screen = size; }
  engine::Vec2 ScreenSize() const { return screen; }
  AdOverlayLayout Layout() const;

 private:
  void Close(bool finished);

  engine::World& world;
  engine::Vec2 screen{1280, 720};
  std::optional<FullScreenAd> ad;
  double elapsed = 0;
  bool pausedWorld = false;
  bool raisingPause = false;
  std::optional<ScreenBanner> banner;
  enum class PressTarget { None, Close, FullScreenBody, Banner };
  PressTarget pending = PressTarget::None;
};

const char* FullScreenKindName(FullScreenKind kind);
// Banner sizes in density-independent pixels.
engine::Vec2 BannerSizeDp(BannerSize size);

}  // namespace outside
