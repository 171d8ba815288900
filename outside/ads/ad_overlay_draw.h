// Drawing of the ad layer (AdScreen's layout) onto the engine's canvas, above everything else.
#pragma once

#include "engine/render/canvas.h"
#include "outside/ads/ad_screen.h"

namespace outside {

void DrawAdOverlay(const AdOverlayLayout& layout, engine::Canvas& canvas);

}  // namespace outside
