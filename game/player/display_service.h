// Screen-shape questions and the frame-rate target. Rectangles are in pixels with the origin at the
// bottom left and y up, as the platform reports them.
#pragma once

#include <vector>

#include "engine/platform/platform.h"

namespace Services {

class DisplayService {
 public:
  // Aims the application at 60 frames per second.
  explicit DisplayService(engine::Platform& platform = engine::Platform::Main());

  // Width ÷ height above 0.58: true for every landscape screen and the wider phone portraits.
  bool WideScreen() const;
  // The platform's safe area; when it starts at y 0, its y is recomputed from its height and the
  // cutouts below that height.
  engine::PixelRect SafeArea() const;
  std::vector<engine::PixelRect> Cutouts() const;

 private:
  engine::Platform& platform;
};

}  // namespace Services
