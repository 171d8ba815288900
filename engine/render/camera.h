// The orthographic camera: `orthographicSize` is half the visible height in world units; the visible
// width follows the screen's aspect. The main camera is the first enabled camera in hierarchy order.
// Cameras tell the render system when they are enabled and disabled, so finding the main one (the
// pointer and drawing ask every frame) looks at the cameras only, not at the whole scene.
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

  void OnEnable() override;
  void OnDisable() override;

  // Screen pixels (origin top left) to world units and back, for a screen of `screen` pixels.
  Vec3 ScreenToWorldPoint(Vec2 screenPoint, Vec2 screen) const;
  Vec2 WorldToScreenPoint(Vec3 worldPoint, Vec2 screen) const;
  float Aspect(Vec2 screen) const { return screen.y > 0 ? screen.x / screen.y : 1; }
  float PixelsPerUnit(Vec2 screen) const { return orthographicSize > 0 ? screen.y / (2 * orthographicSize) : 1; }

  static void Reflect(TypeBuilder<Camera>& t);
};

}  // namespace engine
