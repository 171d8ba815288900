#include "engine/render/render_system.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/render_target.h"

namespace engine {

Vec2 RenderSystem::ScreenSize() const {
  if (target) return {static_cast<float>(target->Width()), static_cast<float>(target->Height())};
  return screenSize;
}

void RenderSystem::Register(WorldDrawable& d) {
  if (std::find(drawables.begin(), drawables.end(), &d) == drawables.end()) drawables.push_back(&d);
}

void RenderSystem::Unregister(WorldDrawable& d) { std::erase(drawables, &d); }

RenderSystem::LayerId RenderSystem::AddLayer(int order, std::function<void(Canvas&)> draw) {
  LayerId id = nextLayer++;
  layers.push_back({id, order, std::move(draw)});
  std::stable_sort(layers.begin(), layers.end(), [](const Layer& a, const Layer& b) { return a.order < b.order; });
  return id;
}

void RenderSystem::RemoveLayer(LayerId id) {
  std::erase_if(layers, [id](const Layer& l) { return l.id == id; });
}

const std::vector<WorldDrawable*>& RenderSystem::BuildDrawList() {
  world.RefreshHierarchyOrder();
  drawList.assign(drawables.begin(), drawables.end());
  std::sort(drawList.begin(), drawList.end(), [](WorldDrawable* a, WorldDrawable* b) {
    int oa = a->SortingOrder(), ob = b->SortingOrder();
    if (oa != ob) return oa < ob;
    return a->DrawableObject().HierarchyOrder() < b->DrawableObject().HierarchyOrder();
  });
  return drawList;
}

CameraView RenderSystem::CurrentView() const {
  CameraView view;
  view.screen = ScreenSize();
  if (Camera* cam = Camera::Main(world)) {
    view.position = cam->GetTransform().Position();
    view.orthographicSize = cam->orthographicSize;
  }
  view.pixelsPerUnit = view.orthographicSize > 0 ? view.screen.y / (2 * view.orthographicSize) : 1;
  return view;
}

void RenderSystem::DrawFrame(Canvas& canvas) {
  Camera* cam = Camera::Main(world);
  canvas.Clear(cam ? cam->backgroundColor : Color{0, 0, 0, 1});
  CameraView view = CurrentView();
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
