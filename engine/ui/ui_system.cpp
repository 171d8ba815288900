/*
 * Keeps the registered canvases laid out, drawn and fed with presses. BeginFrame lays out first
 * and then dispatches the pointer, so hits are tested against current rectangles; DrawLayer,
 * called back by the render system, checks the layout again before it draws. Drawing and hit
 * testing share one walk and one canvas order, which hit testing takes backwards, so what is drawn
 * last is hit first. Between press and release the target is kept as a Ref and resolved again on
 * release.
 */
#include "engine/ui/ui_system.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/render/render_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/grid_layout.h"
#include "engine/ui/rect_transform.h"

namespace engine {
namespace {

constexpr int kInterfaceLayer = 100;

// Depth first in hierarchy order, active objects only; a canvas nested in another is its own layer.
template <class F>
void Walk(SceneObject& object, bool isRoot, F&& fn) {
  if (!object.ActiveInHierarchy()) return;
  // The root is exempt, since it carries the ScreenCanvas that would stop the walk at once.
  if (!isRoot && object.GetComponent<ScreenCanvas>()) return;
  fn(object);
  const auto& children = object.transform.Children();
  for (std::size_t i = 0; i < children.size(); ++i) Walk(children[i]->Object(), false, fn);
}

// Active objects only: showing a panel changes the structure, so it is laid out in the same frame,
// before it is drawn or hit.
void LayoutWalk(SceneObject& object) {
  // Own rectangle first, then the grid, then the children: a child is placed against its parent,
  // so the parent has to be settled before the walk goes down.
  if (auto* rect = object.GetComponent<RectTransform>()) rect->Sync();
  if (auto* grid = object.GetComponent<GridLayout>(); grid && grid->IsActiveAndEnabled()) grid->Arrange();
  const auto& children = object.transform.Children();
  for (std::size_t i = 0; i < children.size(); ++i) {
    SceneObject& child = children[i]->Object();
    if (child.ActiveInHierarchy() && !child.GetComponent<ScreenCanvas>()) LayoutWalk(child);
  }
}

bool TakesPresses(const SceneObject& object) {
  for (const auto& owned : object.Components()) {
    Component& c = *owned;
    if (c.IsDestroyed() || !c.Enabled()) continue;
    if (auto* g = dynamic_cast<Graphic*>(&c); g && g->raycastTarget) return true;
    if (dynamic_cast<PointerHandler*>(&c)) return true;
  }
  return false;
}

// The object that handles a press that hit `hit`: the nearest one upwards, inside its canvas, with an
// enabled pointer handler.
SceneObject* HandlerObject(SceneObject& hit) {
  for (Transform* t = &hit.transform; t; t = t->Parent()) {
    SceneObject& o = t->Object();
    for (const auto& owned : o.Components()) {
      Component& c = *owned;
      if (!c.IsDestroyed() && c.Enabled() && dynamic_cast<PointerHandler*>(&c)) return &o;
    }
    // Checked after the handlers, so one on the canvas object itself still gets the press.
    if (o.GetComponent<ScreenCanvas>()) break;
  }
  return nullptr;
}

enum class Kind { Down, Up, Click };

void Send(SceneObject& target, Kind kind, const PointerEventData& event) {
  // A handler may destroy or disable components, even its own, so the list is copied as handles
  // and each is tested again just before its call.
  std::vector<Ref<Component>> handlers;
  for (const auto& owned : target.Components())
    if (dynamic_cast<PointerHandler*>(owned.get())) handlers.emplace_back(owned.get());
  for (const Ref<Component>& ref : handlers) {
    Component* c = ref.Get();
    if (!c || c->IsDestroyed() || !c->IsActiveAndEnabled()) continue;
    auto* h = dynamic_cast<PointerHandler*>(c);
    switch (kind) {
      case Kind::Down: h->OnPointerDown(event); break;
      case Kind::Up: h->OnPointerUp(event); break;
      case Kind::Click: h->OnPointerClick(event); break;
    }
  }
}

}  // namespace

UiSystem::UiSystem(World& w) : System(w, SystemOrder::Interface) {
  w.GetSystem<RenderSystem>().AddLayer(kInterfaceLayer, [this](Canvas& canvas) { DrawLayer(canvas); });
}

void UiSystem::Register(ScreenCanvas& canvas) {
  if (std::find(canvases.begin(), canvases.end(), &canvas) == canvases.end()) canvases.push_back(&canvas);
  MarkLayoutDirty();
}

void UiSystem::Unregister(ScreenCanvas& canvas) {
  std::erase(canvases, &canvas);
  MarkLayoutDirty();
}

bool UiSystem::LayoutIsCurrent(Vec2 screen) const {
  return !layoutDirty && screen.x == laidOutScreen.x && screen.y == laidOutScreen.y &&
         world.StructureVersion() == laidOutStructure && Transform::InterfaceMoves() == laidOutMoves;
}

std::vector<ScreenCanvas*> UiSystem::SortedCanvases() {
  // The tie-break below reads HierarchyOrder, so it has to be brought up to date first.
  world.RefreshHierarchyOrder();
  std::vector<ScreenCanvas*> sorted = canvases;
  // Sorts a copy, back to front: sorting orders 0, 5, 0 come out as the two 0s in hierarchy order,
  // then 5.
  std::stable_sort(sorted.begin(), sorted.end(), [](ScreenCanvas* a, ScreenCanvas* b) {
    if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
    return a->Object().HierarchyOrder() < b->Object().HierarchyOrder();
  });
  return sorted;
}

void UiSystem::Layout(Vec2 screen) {
  if (LayoutIsCurrent(screen)) return;
  for (ScreenCanvas* canvas : SortedCanvases()) {
    canvas->Fit(screen);
    LayoutWalk(canvas->Object());
  }
  ++layoutPasses;
  // What the pass itself wrote is laid out already: the state after it is the one to compare with.
  layoutDirty = false;
  laidOutScreen = screen;
  laidOutStructure = world.StructureVersion();
  laidOutMoves = Transform::InterfaceMoves();
}

SceneObject* UiSystem::Raycast(Vec2 p) {
  std::vector<ScreenCanvas*> sorted = SortedCanvases();
  for (auto it = sorted.rbegin(); it != sorted.rend(); ++it) {
    std::vector<SceneObject*> order;
    // Walk gives parents before children; read backwards, a child is tried before the parent it
    // covers.
    Walk((*it)->Object(), true, [&](SceneObject& o) { order.push_back(&o); });
    for (auto o = order.rbegin(); o != order.rend(); ++o) {
      if (!TakesPresses(**o)) continue;
      std::optional<ScreenRect> rect = ScreenRectOf(**o);
      if (rect && rect->Contains(p)) return *o;
    }
  }
  return nullptr;
}

void UiSystem::BeginFrame() {
  // With the last canvas gone a press may still be open, and Dispatch has to run to drop its
  // target on release.
  if (canvases.empty() && !pressTarget) return;
  Layout(world.GetSystem<RenderSystem>().ScreenSize());
  Dispatch();
}

void UiSystem::Dispatch() {
  PointerInput& input = world.Input();
  const PointerState& s = input.State();
  // Stays set through the frame of the release, so code running later in that frame can still tell
  // whose gesture it was.
  if (!s.held && !s.released) pressOverWidget = false;
  if (s.pressed) {
    pressPosition = s.position;
    // Cleared before the early returns, so a press that misses leaves no target from an earlier
    // gesture.
    pressTarget.Reset();
    pressOverWidget = false;
    if (input.IsClaimed()) return;  // an ad on screen took it
    SceneObject* hit = Raycast(s.position);
    if (!hit) return;
    // Anything that takes presses shields what lies below it, a bare panel or blocker included.
    input.Claim(PressOwner::Interface);
    pressOverWidget = true;
    SceneObject* target = HandlerObject(*hit);
    pressTarget = Ref<SceneObject>(target);
    if (target) Send(*target, Kind::Down, {s.position, pressPosition});
  }
  // Not an else branch: a press and release read in the same frame send Down, Up and Click in
  // turn.
  if (s.released) {
    SceneObject* target = pressTarget.Get();
    pressTarget.Reset();
    // A target destroyed or hidden during the hold gets neither Up nor Click.
    if (!target || !target->ActiveInHierarchy()) return;
    PointerEventData event{s.position, pressPosition};
    Send(*target, Kind::Up, event);
    SceneObject* hit = Raycast(s.position);
    // Handler objects are compared, not hit objects: pressing a button's label and releasing on
    // its background is still a click.
    if (hit && HandlerObject(*hit) == target) Send(*target, Kind::Click, event);
  }
}

void UiSystem::DrawLayer(Canvas& canvas) {
  if (canvases.empty()) return;
  // Returns at once unless something changed since BeginFrame, such as an animation moving a
  // rectangle.
  Layout({static_cast<float>(canvas.Width()), static_cast<float>(canvas.Height())});
  std::vector<ScreenCanvas*> sorted = SortedCanvases();
  // Widgets set their graphics' looks first: a button's target graphic may be drawn before the button.
  for (ScreenCanvas* c : sorted)
    Walk(c->Object(), true, [](SceneObject& o) {
      for (const auto& owned : o.Components())
        if (owned->Enabled() && !owned->IsDestroyed())
          if (auto* w = dynamic_cast<WidgetVisual*>(owned.get())) w->RefreshVisual();
    });
  for (ScreenCanvas* c : sorted)
    Walk(c->Object(), true, [&](SceneObject& o) {
      std::optional<ScreenRect> rect;
      for (const auto& owned : o.Components()) {
        auto* g = dynamic_cast<Graphic*>(owned.get());
        if (!g || !g->Enabled() || g->IsDestroyed() || !g->IsShown()) continue;
        // Worked out at the first graphic to be shown and shared by the rest, so objects with none
        // skip it.
        if (!rect) rect = ScreenRectOf(o);
        if (rect) g->DrawUi(canvas, *rect, o.transform.Rotation());
      }
    });
}

}  // namespace engine
