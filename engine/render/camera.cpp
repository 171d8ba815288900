/*
 * Converts between screen pixels and world units around the camera's position, and joins or leaves
 * the render system's camera list as the camera is enabled or disabled.
 */
#include "engine/render/camera.h"

#include "engine/core/world.h"
#include "engine/render/render_system.h"
#include "engine/scene/type_registry.h"

namespace engine {

Camera* Camera::Main(const World& world) {
  RenderSystem* render = world.FindSystem<RenderSystem>();
  return render ? render->MainCamera() : nullptr;
}

void Camera::OnEnable() { GetWorld().GetSystem<RenderSystem>().RegisterCamera(*this); }
void Camera::OnDisable() { GetWorld().GetSystem<RenderSystem>().UnregisterCamera(*this); }

Vec3 Camera::ScreenToWorldPoint(Vec2 p, Vec2 screen) const {
  float k = PixelsPerUnit(screen);
  Vec3 c = GetTransform().Position();
  // Pixel y grows downwards and world y upwards, hence the minus. At size 5 on 1280 x 720, k is
  // 72, so pixel (640, 0) lies 5 units above the camera.
  return {c.x + (p.x - screen.x * 0.5f) / k, c.y - (p.y - screen.y * 0.5f) / k, c.z};
}

Vec2 Camera::WorldToScreenPoint(Vec3 w, Vec2 screen) const {
  float k = PixelsPerUnit(screen);
  Vec3 c = GetTransform().Position();
  return {screen.x * 0.5f + (w.x - c.x) * k, screen.y * 0.5f - (w.y - c.y) * k};
}

void Camera::Reflect(TypeBuilder<Camera>& t) {
  t.Field("orthographicSize", &Camera::orthographicSize).Field("backgroundColor", &Camera::backgroundColor);
}

PUTAWAY_REGISTER_COMPONENT(Camera)

}  // namespace engine
