// The orthographic camera: `orthographicSize` is half the visible height in world units; the visible
// width follows the screen's aspect. The main camera is the first enabled camera in hierarchy order.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

template <class T>
class TypeBuilder;

class Camera : public Component {
 public:
  float orthographicSize = 5;
  Color backgroundColor{0.93f, 0.91f, 0.86f, 1};

  static Camera* Main(const World& world);

  // Screen pixels (origin top left) to world units and back, for a screen of `screen` pixels.
  Vec3 ScreenToWorldPoint(Vec2 screenPoint, Vec2 screen) const;
  Vec2 WorldToScreenPoint(Vec3 worldPoint, Vec2 screen) const;
  float Aspect(Vec2 screen) const { return screen.y > 0 ? screen.x / screen.y : 1; }
  float PixelsPerUnit(Vec2 screen) const { return orthographicSize > 0 ? screen.y / (2 * orthographicSize) : 1; }

  static void Reflect(TypeBuilder<Camera>& t);
};

}  // namespace engine
