/*
 * Answers questions about the running world for an automatic player and turns them into points to
 * press. Buttons are found by name and answered with a screen position. Colliders are probed in
 * world coordinates, so a point from PressPointOn still has to go through WorldToScreen before it
 * can be pressed. PressPointOn tests its candidates with WouldPick, which applies the caller's
 * picking rule. Nothing is cached, so an answer holds only for the world as it was at the call.
 */
#include "game/autoplay/scene_probe.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets.h"
#include "outside/ads/ad_screen.h"
#include "outside/services.h"

namespace autoplay {

// The pointers are borrowed from the world and are usable only while those objects live. An object
// below an inactive parent is left out as well.
std::vector<engine::SceneObject*> FindAllNamed(const engine::World& world, std::string_view name) {
  std::vector<engine::SceneObject*> out;
  world.ForEachObject([&](engine::SceneObject& o) {
    if (o.ActiveInHierarchy() && o.Name() == name) out.push_back(&o);
  });
  return out;
}

engine::Vec2 ScreenSize(const engine::World& world) {
  auto* render = world.FindSystem<engine::RenderSystem>();
  // The default size keeps the on-screen test in PressableButton and the camera projection working
  // without a render system.
  return render ? render->ScreenSize() : engine::Vec2{1280, 720};
}

std::optional<engine::Vec2> WorldToScreen(const engine::World& world, engine::Vec3 point) {
  engine::Camera* camera = engine::Camera::Main(world);
  if (!camera) return std::nullopt;
  return camera->WorldToScreenPoint(point, ScreenSize(world));
}

std::optional<engine::Vec2> PressableButton(const engine::World& world, const engine::Button* button) {
  if (!button || !button->IsActiveAndEnabled() || !button->IsInteractable()) return std::nullopt;
  auto rect = engine::ScreenRectOf(button->Object());
  if (!rect || rect->w <= 1 || rect->h <= 1) return std::nullopt;
  engine::Vec2 centre{rect->x + rect->w * 0.5f, rect->y + rect->h * 0.5f};
  engine::Vec2 screen = ScreenSize(world);
  // Only the centre has to be on the screen, so a partly hidden button can pass. The right and
  // bottom edges are exclusive: on a 1280 wide screen x = 1279.5 passes and 1280 does not.
  if (centre.x < 0 || centre.y < 0 || centre.x >= screen.x || centre.y >= screen.y) return std::nullopt;
  return centre;
}

std::optional<engine::Vec2> PressableButtonNamed(const engine::World& world, std::string_view name,
                                                 const engine::SceneObject* under) {
  for (engine::SceneObject* o : FindAllNamed(world, name)) {
    if (under) {
      bool inside = false;
      // Climbs from the object itself towards the root, so `under` matches itself as well as
      // anything below it.
      for (const engine::Transform* t = &o->transform; t && !inside; t = t->Parent()) inside = &t->Object() == under;
      if (!inside) continue;
    }
    auto* button = o->GetComponent<engine::Button>();
    if (!button) button = o->GetComponentInChildren<engine::Button>();
    if (auto p = PressableButton(world, button)) return p;
  }
  return std::nullopt;
}

namespace {
int SortingOrderOf(const engine::Collider2D& c) {
  auto* r = c.Object().GetComponent<engine::SpriteRenderer>();
  // A collider without a sprite on its own object ranks as order 0, above sprites with negative
  // orders.
  return r ? r->sortingOrder.Value() : 0;
}
}  // namespace

engine::Collider2D* WouldPick(const engine::World& world, engine::Vec2 point, const PickRule& rule) {
  auto* physics = world.FindSystem<engine::PhysicsWorld>();
  if (!physics) return nullptr;
  // `point` is tested first, so it overrides `topmost` and leaves `radius` unused.
  if (rule.point) return physics->OverlapPoint(point, rule.layerMask);
  if (!rule.topmost) return physics->OverlapCircle(point, rule.radius, rule.layerMask);
  auto all = physics->OverlapCircleAll(point, rule.radius, rule.layerMask);
  engine::Collider2D* top = nullptr;
  for (auto* c : all)
    if (!top || SortingOrderOf(*c) > SortingOrderOf(*top)) top = c;
  // Equal draw orders leave the level's choice open: a point is only good when the top is unique.
  if (top)
    for (auto* c : all)
      if (c != top && SortingOrderOf(*c) == SortingOrderOf(*top)) return nullptr;
  return top;
}

std::optional<engine::Vec2> PressPointOn(const engine::World& world, const engine::Collider2D& collider,
                                         const PickRule& rule) {
  if (!collider.IsActiveAndEnabled()) return std::nullopt;
  engine::Bounds b = collider.Bounds();
  // Rings of points from the centre outwards, inside 80 % of the bounds.
  constexpr int kSteps = 4;
  for (int ring = 0; ring <= kSteps; ++ring) {
    // Rings 0 to 4 give f = 0, 0.2, 0.4, 0.6 and 0.8, so there are at most 1 + 4 * 8 = 33 tries.
    // With extents of 2 by 1, a diagonal point of ring 4 lies 1.6 and 0.8 from the centre.
    float f = 0.8f * static_cast<float>(ring) / kSteps;
    for (int k = 0; k < (ring == 0 ? 1 : 8); ++k) {
      static constexpr float dx[8] = {1, -1, 0, 0, 1, -1, 1, -1};
      static constexpr float dy[8] = {0, 0, 1, -1, 1, 1, -1, -1};
      engine::Vec2 p{b.center.x + dx[k] * f * b.extents.x, b.center.y + dy[k] * f * b.extents.y};
      if (ring == 0) p = {b.center.x, b.center.y};
      if (WouldPick(world, p, rule) == &collider) return p;
    }
  }
  return std::nullopt;
}

std::optional<CoveringAd> FullScreenAd(const engine::World& world) {
  // Services::Find takes the world to look up its system; it reads, never changes, the world.
  auto* services = outside::Services::Find(const_cast<engine::World&>(world));
  if (!services) return std::nullopt;
  auto layout = services->Screen().Layout();
  if (!layout.fullScreen) return std::nullopt;
  CoveringAd ad;
  ad.title = layout.fullScreen->title;
  ad.closeVisible = layout.fullScreen->closeVisible;
  const auto& r = layout.fullScreen->closeControl;
  // The point is filled in even while closeVisible is false, so a caller has to check that flag
  // before pressing here.
  ad.closePoint = {r.x + r.w * 0.5f, r.y + r.h * 0.5f};
  return ad;
}

}  // namespace autoplay
