#include "engine/render/screen_shape.h"

#include <algorithm>
#include <cmath>

namespace engine {

GameScreen FitGameScreen(int width, int height) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  GameScreen s{0, 0, width, height};
  const double aspect = static_cast<double>(width) / height;
  if (aspect < kNarrowestScreenAspect) {
    // Too tall (a square or portrait window): bars above and below.
    s.height = std::clamp(static_cast<int>(std::lround(width / kNarrowestScreenAspect)), 1, height);
    s.y = (height - s.height) / 2;
  } else if (aspect > kWidestScreenAspect) {
    // Wider than any phone: bars left and right.
    s.width = std::clamp(static_cast<int>(std::lround(height * kWidestScreenAspect)), 1, width);
    s.x = (width - s.width) / 2;
  }
  return s;
}

}  // namespace engine
