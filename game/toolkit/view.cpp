/*
 * Works through the main camera, looked up afresh on each call, and returns zeros when there is
 * none.
 */
#include "game/toolkit/view.h"

#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"

engine::Vec3 PointerWorldPosition(engine::World& world) {
  engine::Camera* camera = engine::Camera::Main(world);
  if (!camera) return {};
  engine::Vec2 screen = world.GetSystem<engine::RenderSystem>().ScreenSize();
  return camera->ScreenToWorldPoint(world.Input().State().position, screen);
}

engine::Vec2 ViewHalfExtents(engine::World& world) {
  engine::Camera* camera = engine::Camera::Main(world);
  if (!camera) return {0, 0};
  engine::Vec2 screen = world.GetSystem<engine::RenderSystem>().ScreenSize();
  float s = camera->orthographicSize;
  // An orthographicSize of 5 and an aspect of 1.5 give half extents of 7.5 by 5.
  return {(2 * s) * camera->Aspect(screen) * 0.5f, (2 * s) * 0.5f};
}
