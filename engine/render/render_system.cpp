/*
 * Draws a frame by clearing the canvas to the main camera's colour, drawing the registered
 * drawables in sorted order and then running the layers. Drawables and cameras are held as plain
 * pointers, so each must be unregistered before it is destroyed. BuildDrawList reuses its buffers
 * from frame to frame, and the list it returns is overwritten by the next call.
 */
#include "engine/render/render_system.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/render_target.h"

namespace engine {

Vec2 RenderSystem::ScreenSize() const {
  if (target) return {static_cast<float>(target->Width()), static_cast<float>(target->Height())};
  return screenSize;
}

void RenderSystem::BeginFrame() {
  Vec2 now = ScreenSize();
  // Read before `lastScreenSize` is overwritten below; afterwards the first frame would look like
  // a resize and raise the event.
  bool first = lastScreenSize.x == 0 && lastScreenSize.y == 0;
  if (now.x == lastScreenSize.x && now.y == lastScreenSize.y) return;
  lastScreenSize = now;
  if (!first) screenShapeChanged.Invoke(now);
}

void RenderSystem::Register(WorldDrawable& d) {
  // A second registration is ignored, so a drawable is drawn once per frame.
  if (std::find(drawables.begin(), drawables.end(), &d) != drawables.end()) return;
  drawables.push_back(&d);
  drawablesChanged = true;
}

void RenderSystem::Unregister(WorldDrawable& d) {
  if (std::erase(drawables, &d)) drawablesChanged = true;
}

void RenderSystem::RegisterCamera(Camera& camera) {
  if (std::find(cameras.begin(), cameras.end(), &camera) == cameras.end()) cameras.push_back(&camera);
}

void RenderSystem::UnregisterCamera(Camera& camera) { std::erase(cameras, &camera); }

Camera* RenderSystem::MainCamera() const {
  Camera* best = nullptr;
  int bestOrder = 0;
  std::size_t bestIndex = 0;
  for (Camera* c : cameras) {
    if (!c->IsActiveAndEnabled()) continue;
    const SceneObject& o = c->Object();
    int order = o.HierarchyOrder();
    // Two cameras on one object: the one earlier in its component list.
    std::size_t index = 0;
    while (index < o.Components().size() && o.Components()[index].get() != c) ++index;
    // The lowest hierarchy order wins, then the lowest component index: (3, 1) beats (3, 2) and
    // (4, 0).
    if (!best || order < bestOrder || (order == bestOrder && index < bestIndex)) {
      best = c;
      bestOrder = order;
      bestIndex = index;
    }
  }
  return best;
}

RenderSystem::LayerId RenderSystem::AddLayer(int order, std::function<void(Canvas&)> draw) {
  LayerId id = nextLayer++;
  layers.push_back({id, order, std::move(draw)});
  // The stable sort keeps layers of equal order in the order they were added.
  std::stable_sort(layers.begin(), layers.end(), [](const Layer& a, const Layer& b) { return a.order < b.order; });
  return id;
}

void RenderSystem::RemoveLayer(LayerId id) {
  std::erase_if(layers, [id](const Layer& l) { return l.id == id; });
}

const std::vector<WorldDrawable*>& RenderSystem::BuildDrawList() {
  // Has to precede the key loop, which reads each object's hierarchy order.
  world.RefreshHierarchyOrder();
  const std::size_t n = drawables.size();
  keys.resize(n);
  for (std::size_t i = 0; i < n; ++i)
    keys[i] = {drawables[i]->SortingOrder(), drawables[i]->DrawableObject().HierarchyOrder()};
  auto before = [this](std::uint32_t a, std::uint32_t b) {
    const DrawKey& x = keys[a];
    const DrawKey& y = keys[b];
    if (x.order != y.order) return x.order < y.order;
    if (x.hierarchy != y.hierarchy) return x.hierarchy < y.hierarchy;
    // The index settles full ties, so the plain sort gives one fixed result. Keys (0, 5), (0, 2)
    // and (-1, 9) at indices 0, 1 and 2 draw as 2, 1, 0.
    return a < b;
  };
  // The size test alone would miss one drawable leaving and another joining between two frames:
  // the count stays the same while the indices point at other drawables.
  if (drawablesChanged || sorted.size() != n) {
    sorted.resize(n);
    for (std::size_t i = 0; i < n; ++i) sorted[i] = static_cast<std::uint32_t>(i);
    drawablesChanged = false;
    std::sort(sorted.begin(), sorted.end(), before);
  } else if (!std::is_sorted(sorted.begin(), sorted.end(), before)) {
    std::sort(sorted.begin(), sorted.end(), before);
  }
  drawList.resize(n);
  for (std::size_t i = 0; i < n; ++i) drawList[i] = drawables[sorted[i]];
  return drawList;
}

CameraView RenderSystem::CurrentView() const {
  CameraView view;
  view.screen = ScreenSize();
  if (Camera* cam = Camera::Main(world)) {
    view.position = cam->GetTransform().Position();
    view.orthographicSize = cam->orthographicSize;
  }
  // A size of 5 on a screen 720 high gives 720 / 10 = 72 pixels per unit. Without a camera the
  // view keeps its default position and size.
  view.pixelsPerUnit = view.orthographicSize > 0 ? view.screen.y / (2 * view.orthographicSize) : 1;
  return view;
}

void RenderSystem::DrawFrame(Canvas& canvas) {
  Camera* cam = Camera::Main(world);
  canvas.Clear(cam ? cam->backgroundColor : Color{0, 0, 0, 1});
  CameraView view = CurrentView();
  // The canvas may differ in size from ScreenSize(), so the screen and the scale are taken again
  // from what is really drawn on.
  view.screen = {static_cast<float>(canvas.Width()), static_cast<float>(canvas.Height())};
  view.pixelsPerUnit = view.orthographicSize > 0 ? view.screen.y / (2 * view.orthographicSize) : 1;
  for (WorldDrawable* d : BuildDrawList()) d->DrawWorld(canvas, view);
  for (size_t i = 0; i < layers.size(); ++i) layers[i].draw(canvas);
}

void RenderSystem::Draw() {
  if (!target) return;
  Canvas& canvas = target->BeginFrame();
  DrawFrame(canvas);
  target->EndFrame();
}

}  // namespace engine
