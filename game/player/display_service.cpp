/*
 * Answers screen-shape questions from the platform's current values, storing none of them.
 */
#include "game/player/display_service.h"

namespace Services {

DisplayService::DisplayService(engine::Platform& platform) : platform(platform) { platform.SetTargetFrameRate(60); }

bool DisplayService::WideScreen() const {
  // Guards the division below. A 1080 by 1920 screen gives 0.5625 and is not wide; 1200 by 1920
  // gives 0.625 and is.
  if (platform.ScreenHeight() <= 0) return false;
  return static_cast<float>(platform.ScreenWidth()) / static_cast<float>(platform.ScreenHeight()) > 0.58f;
}

engine::PixelRect DisplayService::SafeArea() const {
  engine::PixelRect safe = platform.SafeArea();
  if (safe.y == 0) {
    // m ends as the smallest of the safe height and the cutouts' y values.
    float m = safe.height;
    for (const engine::PixelRect& cutout : platform.Cutouts())
      if (m > cutout.y) m = cutout.y;
    safe.y = static_cast<float>(platform.ScreenHeight()) - m;
  }
  return safe;
}

std::vector<engine::PixelRect> DisplayService::Cutouts() const { return platform.Cutouts(); }

}  // namespace Services
