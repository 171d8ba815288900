/*
 * Keeps the current ads and turns them into a layout, press results and callbacks. Present takes
 * ownership of an ad and pauses the world; Advance uses up the one recorded press, counts down and
 * ends the ad through Close, which resumes the world before telling the owner. Press and the
 * drawing both work from Layout, so what is hit matches what is seen, provided SetScreenSize is
 * kept current.
 */
#include "outside/ads/ad_screen.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace outside {

const char* FullScreenKindName(FullScreenKind kind) {
  switch (kind) {
    case FullScreenKind::Interstitial: return "interstitial";
    case FullScreenKind::RewardedVideo: return "rewarded video";
    case FullScreenKind::AppOpen: return "app-open ad";
    case FullScreenKind::AdvertiserPage: return "advertiser page";
  }
  return "ad";
}

engine::Vec2 BannerSizeDp(BannerSize size) {
  switch (size) {
    case BannerSize::Standard: return {320, 50};
    case BannerSize::Large: return {320, 90};
    case BannerSize::MediumRectangle: return {300, 250};
  }
  return {320, 50};
}

std::optional<FullScreenKind> AdScreen::CoveringKind() const {
  if (!ad) return std::nullopt;
  return ad->kind;
}

std::optional<AdError> AdScreen::Present(FullScreenAd next) {
  // Tested before the pause, because an ad on screen has itself paused the application; the other
  // way round a second ad would be refused as InBackground.
  if (ad) return AdError{AdErrorCode::AlreadyShowing, std::string("a ") + FullScreenKindName(ad->kind) + " is on screen"};
  if (world.IsApplicationPaused())
    return AdError{AdErrorCode::InBackground, "the application is not in the foreground"};
  ad = std::move(next);
  elapsed = 0;
  // Drops a press recorded for the banner so that it cannot act on the new ad.
  pending = PressTarget::None;
  engine::Log::Info(std::string("ads: ") + FullScreenKindName(ad->kind) + " on screen" +
                    (ad->placement.empty() ? "" : " (placement " + ad->placement + ")"));
  pausedWorld = true;
  // Set only around the notification, so code that runs inside this call can read IsRaisingPause.
  // Close does the same for the resume.
  raisingPause = true;
  world.SetApplicationPaused(true, engine::World::PauseSource::Overlay);
  raisingPause = false;
  return std::nullopt;
}

void AdScreen::ShowBanner(ScreenBanner next) { banner = std::move(next); }

bool AdScreen::Press(engine::Vec2 point) {
  AdOverlayLayout layout = Layout();
  // Within one frame a press on the close control replaces an earlier press on the body, but a
  // body press never replaces a close.
  if (layout.fullScreen) {
    // A full-screen ad takes every press; only the close control closes it.
    if (layout.fullScreen->closeVisible && layout.fullScreen->closeControl.Contains(point)) pending = PressTarget::Close;
    else if (pending == PressTarget::None) pending = PressTarget::FullScreenBody;
    return true;
  }
  if (layout.banner && layout.banner->area.Contains(point)) {
    pending = PressTarget::Banner;
    return true;
  }
  return false;
}

void AdScreen::Advance(double realDt) {
  // Emptied before any callback runs, so a press is handled once and one recorded during a
  // callback waits for the next Advance.
  const PressTarget press = std::exchange(pending, PressTarget::None);
  if (ad) {
    if (press == PressTarget::Close) {
      Close(false);
      return;
    }
    if (press == PressTarget::FullScreenBody && ad->onPressed) ad->onPressed();
    if (!ad) return;  // the owner may have closed it
    // A negative step counts as zero, so the countdown cannot run backwards.
    elapsed += std::max(0.0, realDt);
    // The tolerance absorbs rounding: ten steps of 0.1 add up to slightly less than 1 but still
    // end a one-second ad.
    if (elapsed + 1e-9 >= ad->durationSeconds) Close(true);
    return;
  }
  if (press == PressTarget::Banner && banner && banner->onPressed) banner->onPressed();
}

void AdScreen::Close(bool finished) {
  // Requires an ad on screen. Moving it out and clearing the member first lets onClosed call
  // Present for another ad, and keeps the running callback alive meanwhile.
  FullScreenAd closing = std::move(*ad);
  ad.reset();
  engine::Log::Info(std::string("ads: ") + FullScreenKindName(closing.kind) +
                    (finished ? " finished" : " closed by the player"));
  // The game comes back before it hears that the ad closed, as it does on a phone.
  if (pausedWorld) {
    raisingPause = true;
    world.SetApplicationPaused(false, engine::World::PauseSource::Overlay);
    raisingPause = false;
  }
  pausedWorld = false;
  if (closing.onClosed) closing.onClosed(finished);
}

AdOverlayLayout AdScreen::Layout() const {
  AdOverlayLayout out;
  // The minimum of 1 keeps the unit above zero when the window has no area.
  const float w = std::max(1.0f, screen.x), h = std::max(1.0f, screen.y);
  // A phone held in landscape is about 360 density-independent pixels tall.
  out.unit = std::min(w, h) / 360.0f;
  const float u = out.unit;
  if (ad) {
    AdOverlayLayout::FullScreen f;
    f.area = {0, 0, w, h};
    f.kind = ad->kind;
    switch (ad->kind) {
      case FullScreenKind::Interstitial: f.title = "INTERSTITIAL"; break;
      case FullScreenKind::RewardedVideo: f.title = "REWARDED VIDEO"; break;
      case FullScreenKind::AppOpen: f.title = "APP-OPEN AD"; break;
      case FullScreenKind::AdvertiserPage: f.title = "ADVERTISER PAGE"; break;
    }
    if (!ad->placement.empty()) f.placement = "PLACEMENT: " + ad->placement;
    f.advertiser = ad->advertiser;
    // Rounds up, so 3.8 seconds left shows 4; the small subtraction stops a remainder a hair above
    // 4 from showing 5.
    const int left = static_cast<int>(std::ceil(std::max(0.0, ad->durationSeconds - elapsed) - 1e-9));
    f.countdown = (ad->kind == FullScreenKind::RewardedVideo ? "REWARD IN " : "CLOSES IN ") + std::to_string(left);
    f.progress = static_cast<float>(std::clamp(elapsed / ad->durationSeconds, 0.0, 1.0));
    // With closeAfterSeconds at 0 the control is there from the start.
    f.closeVisible = elapsed + 1e-9 >= ad->closeAfterSeconds;
    const float size = 36 * u, margin = 12 * u;
    f.closeControl = {w - margin - size, margin, size, size};
    out.fullScreen = std::move(f);
    // Leaves the banner out, so it can be neither seen nor pressed, but it is kept and returns
    // once the ad closes.
    return out;
  }
  if (banner) {
    AdOverlayLayout::Banner b;
    const engine::Vec2 dp = BannerSizeDp(banner->size);
    // At 1280 x 720 the unit is 2, so a Standard banner is 640 x 100, at x = 320 and, at the
    // bottom, y = 620.
    const float bw = std::min(w, dp.x * u), bh = std::min(h, dp.y * u);
    b.area = {(w - bw) * 0.5f, banner->position == BannerPosition::Top ? 0.0f : h - bh, bw, bh};
    b.size = banner->size;
    b.position = banner->position;
    b.label = banner->advertiser + " - " + std::to_string(static_cast<int>(dp.x)) + "X" + std::to_string(static_cast<int>(dp.y));
    out.banner = std::move(b);
  }
  return out;
}

}  // namespace outside
