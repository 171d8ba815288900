// Drawing, in step 10 of the frame: world drawables sorted by draw order (ties by hierarchy order, then
// by the order they were enabled in), then the screen-space layers in their order (the interface, then
// overlays such as ads). Headless runs draw only when a target is set, so a run without a screenshot
// pays nothing for drawing.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/system.h"
#include "engine/render/canvas.h"

namespace engine {

class RenderTarget;
class SceneObject;
class Camera;

// What world drawables need to turn world units into pixels.
struct CameraView {
  Vec3 position;
  float orthographicSize = 5;
  Vec2 screen;
  float pixelsPerUnit = 1;
  Vec2 ToScreen(Vec3 world) const {
    return {screen.x * 0.5f + (world.x - position.x) * pixelsPerUnit,
            screen.y * 0.5f - (world.y - position.y) * pixelsPerUnit};
  }
};

class WorldDrawable {
 public:
  virtual ~WorldDrawable() = default;
  virtual int SortingOrder() const = 0;
  virtual SceneObject& DrawableObject() const = 0;
  virtual void DrawWorld(Canvas& canvas, const CameraView& view) = 0;
};

class RenderSystem : public System {
 public:
  explicit RenderSystem(World& world) : System(world, SystemOrder::Drawing) {}

  void SetTarget(RenderTarget* target) { this->target = target; }
  RenderTarget* Target() const { return target; }
  // The screen size used for camera conversions: the target's, or the size set for headless runs.
  Vec2 ScreenSize() const;
  void SetScreenSize(Vec2 size) { screenSize = size; }

  // Raised in a frame's input step when the screen's size differs from the previous frame's (a
  // resized window, a switch to or from full screen): cameras that fit themselves to the screen's
  // shape listen here. Not raised for the first frame's size, which every camera reads at its start.
  Event<Vec2> screenShapeChanged;
  void BeginFrame() override;

  void Register(WorldDrawable& drawable);
  void Unregister(WorldDrawable& drawable);

  // A layer drawn after the world, in ascending `order` (the interface uses 100, overlays 1000).
  using LayerId = int;
  LayerId AddLayer(int order, std::function<void(Canvas&)> draw);
  void RemoveLayer(LayerId id);

  // Enabled cameras (Camera registers itself); the main one is the first in hierarchy order.
  void RegisterCamera(Camera& camera);
  void UnregisterCamera(Camera& camera);
  Camera* MainCamera() const;

  // Builds the sorted draw list (also used by benchmarks without a target). The keys are read once
  // per drawable, and last frame's order is kept when it is still sorted, as it mostly is.
  const std::vector<WorldDrawable*>& BuildDrawList();
  CameraView CurrentView() const;
  void DrawFrame(Canvas& canvas);  // draws one frame onto `canvas`

  void Draw() override;

 private:
  RenderTarget* target = nullptr;
  Vec2 screenSize{1280, 720};
  Vec2 lastScreenSize{0, 0};  // 0 x 0 until the first frame
  std::vector<WorldDrawable*> drawables;  // in the order they were registered
  std::vector<WorldDrawable*> drawList;
  struct DrawKey {
    int order;
    int hierarchy;
  };
  std::vector<DrawKey> keys;           // this frame's, by index in `drawables`
  std::vector<std::uint32_t> sorted;   // indices into `drawables`, in drawing order
  bool drawablesChanged = false;
  std::vector<Camera*> cameras;
  struct Layer {
    LayerId id;
    int order;
    std::function<void(Canvas&)> draw;
  };
  std::vector<Layer> layers;
  LayerId nextLayer = 1;
};

}  // namespace engine
