// Fits a level's camera to the screen's shape: on screens at least as wide (width / height) as
// `normalRatio` the camera shows a fixed half-height `normalSize`; on narrower ones it shows more
// height so that the half-width stays `minSize` x `minRatio`. It also gives the background its
// enlarged scale once, at creation.
//
// The fitting runs at creation and again whenever the platform reports a new screen size or safe
// area (a resized desktop window), so a changed shape never crops the play area.
#pragma once

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/handle.h"
#include "engine/core/scene_object.h"
#include "engine/platform/platform.h"
#include "engine/render/camera.h"
#include "engine/scene/type_registry.h"

class CameraAutoSize : public engine::Component {
 public:
  engine::Ref<engine::Camera> mainCamera;
  engine::Ref<engine::SceneObject> background;
  float minSize = 11.7f;
  float normalSize = 9.6f;
  float scale = 1.146f;
  float minRatio = 0.45f;
  float normalRatio = 0.5625f;
  float maxPosX = 0;
  float currentSize = 0;

  void AutoSize();
  float GetMaxPosX() const { return maxPosX; }
  float GetCurrentSize() const { return currentSize; }

  void OnCreate() override;
  void OnDestroy() override;

  static void Reflect(engine::TypeBuilder<CameraAutoSize>& t);

 private:
  engine::Platform* listened = nullptr;  // the platform whose screen changes re-run the fitting
  engine::Event<>::ListenerId screenListener = 0;
};
