// The screen-space layer: lays out every canvas when something changed, draws it over the world (render layer 100, canvases by
// sortingOrder, objects in hierarchy order) and delivers pointer presses to widgets.
//
// Presses are delivered in step 3 of the frame, right after the pointer is read: the topmost object
// under the pointer that takes presses (an enabled graphic with raycastTarget, or any object with a
// PointerHandler component) is hit, and the event goes to the nearest object, from the hit one upwards,
// that has an enabled PointerHandler: OnPointerDown on the press, OnPointerUp on the release, and
// OnPointerClick when the release is over the object that got the press.
//
// A press that hits anything that takes presses (a button, a panel's background, the curtain's
// blocker) is claimed for the interface (PointerInput::Claim), unless an ad on screen claimed it first
// (the ad stand-ins run before this system). Level code that picks objects reads
// PointerInput::Unclaimed() and never sees such a gesture; PointerInput::State() still shows it.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/system.h"
#include "engine/render/canvas.h"

namespace engine {

class SceneObject;
class ScreenCanvas;

struct PointerEventData {
  Vec2 position;       // screen pixels, origin top left
  Vec2 pressPosition;  // where the press began
};

// Implemented by components that take presses (buttons, toggles, link handlers).
class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  virtual void OnPointerDown(const PointerEventData& /*event*/) {}
  virtual void OnPointerUp(const PointerEventData& /*event*/) {}
  virtual void OnPointerClick(const PointerEventData& /*event*/) {}
};

// Widgets that change how their graphics look (pressed, disabled, checked) are asked before drawing.
class WidgetVisual {
 public:
  virtual ~WidgetVisual() = default;
  virtual void RefreshVisual() = 0;
};

class UiSystem : public System {
 public:
  explicit UiSystem(World& world);

  void Register(ScreenCanvas& canvas);
  void Unregister(ScreenCanvas& canvas);

  // Fits every canvas to `screen` and brings the rectangles of its active objects and their Transforms
  // in step. It does the work only when something changed since the last pass: the screen size, the
  // scene's structure (an object shown, hidden, made, moved in the hierarchy, renamed), or the pose of
  // a rectangle (an animation, a tween, game code moving it). The RectTransform setters write at once.
  // Changes the layer cannot see (a canvas's referenceResolution or match, a grid's fields, set by
  // code) call MarkLayoutDirty.
  void Layout(Vec2 screen);
  void MarkLayoutDirty() { layoutDirty = true; }
  // Layout passes that did the work, for tests and benchmarks.
  long LayoutPasses() const { return layoutPasses; }
  // The topmost object under `screenPoint` that takes presses; null when there is none.
  SceneObject* Raycast(Vec2 screenPoint);
  // The object that got the current press (null when the pointer is up or the press missed widgets).
  SceneObject* PressTarget() const { return pressTarget.Get(); }
  // True when the press of this frame (or the one being held) went to an interface object (the
  // interface claimed it).
  bool IsPointerOverWidget() const { return pressOverWidget; }

  void BeginFrame() override;
  void DrawLayer(Canvas& canvas);

 private:
  std::vector<ScreenCanvas*> SortedCanvases();
  void Dispatch();
  bool LayoutIsCurrent(Vec2 screen) const;

  std::vector<ScreenCanvas*> canvases;
  Ref<SceneObject> pressTarget;
  Vec2 pressPosition;
  bool pressOverWidget = false;
  bool layoutDirty = true;
  Vec2 laidOutScreen;
  std::uint64_t laidOutStructure = 0;
  std::uint64_t laidOutMoves = 0;
  long layoutPasses = 0;
};

}  // namespace engine
