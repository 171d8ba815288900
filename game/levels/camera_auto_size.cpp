/*
 * Derives the camera's half-height from the screen's width divided by its height, first at
 * creation and then from a listener on the platform, which OnDestroy removes. Each run also stores
 * the size and the half-width that the getters return.
 */
#include "game/levels/camera_auto_size.h"

#include "engine/core/log.h"

void CameraAutoSize::OnCreate() {
  if (background) background->transform.SetLocalScale({scale, scale, scale});
  AutoSize();
  engine::Ref<CameraAutoSize> self(this);
  listened = &engine::Platform::Main();
  screenListener = listened->screenChanged.AddListener([self] {
    if (self) self->AutoSize();
  });
}

void CameraAutoSize::OnDestroy() {
  if (listened) listened->screenChanged.RemoveListener(screenListener);
  listened = nullptr;
}

void CameraAutoSize::AutoSize() {
  const engine::Platform& platform = engine::Platform::Main();
  if (platform.ScreenWidth() <= 0 || platform.ScreenHeight() <= 0) return;  // no screen yet: keep the authored size
  const float a = static_cast<float>(platform.ScreenWidth()) / static_cast<float>(platform.ScreenHeight());
  // With the defaults a ratio of 0.5 gives 11.7 x 0.45 / 0.5 = 10.53, and 10.53 x 0.5 is again the
  // half-width 5.265. From 0.5625 upward the size is 9.6.
  const float size = a < normalRatio ? minSize * minRatio / a : normalSize;
  if (mainCamera) mainCamera->orthographicSize = size;
  maxPosX = a * size;
  currentSize = size;
}

void CameraAutoSize::Reflect(engine::TypeBuilder<CameraAutoSize>& t) {
  t.Field("mainCamera", &CameraAutoSize::mainCamera)
      .Field("background", &CameraAutoSize::background)
      .Field("minSize", &CameraAutoSize::minSize)
      .Field("normalSize", &CameraAutoSize::normalSize)
      .Field("scale", &CameraAutoSize::scale)
      .Field("minRatio", &CameraAutoSize::minRatio)
      .Field("normalRatio", &CameraAutoSize::normalRatio)
      .Method("AutoSize", &CameraAutoSize::AutoSize);
}

PUTAWAY_REGISTER_COMPONENT(CameraAutoSize)
