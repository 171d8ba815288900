/*
 * Places rectangles under a ScreenCanvas by writing local positions into their Transforms.
 * Anchors, pivot, size and anchored position are the source; Write derives the local position from
 * them and the nearest rectangle above. Code may also move the Transform directly, so
 * TakeOverTransformMove compares it with the last written position and folds a difference back
 * into anchoredPosition. That has to happen before a write, or the move is lost. ScreenCanvas::Fit
 * sets the scale and centre that ScreenRectOf relies on to get pixels.
 */
#include "engine/ui/rect_transform.h"

#include <cmath>
#include <functional>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/render/render_system.h"
#include "engine/scene/type_registry.h"
#include "engine/ui/ui_system.h"

namespace engine {
namespace {

Vec2 Mul(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }

// The rectangle that `object` itself has: its size and pivot in reference units.
bool OwnRect(const SceneObject& object, Vec2& size, Vec2& pivot) {
  // The nearest canvas or rectangle upwards decides, starting with the object itself. Size() asks
  // for its own parent's rectangle in turn, so the sizes resolve recursively up to the canvas.
  for (const Transform* t = &object.transform; t; t = t->Parent()) {
    const SceneObject& o = t->Object();
    if (auto* canvas = o.GetComponent<ScreenCanvas>()) {
      size = canvas->ReferenceSize();
      pivot = {0.5f, 0.5f};
      return true;
    }
    if (auto* rect = o.GetComponent<RectTransform>(); rect && CanvasOf(o)) {
      size = rect->Size();
      pivot = rect->Pivot();
      return true;
    }
    // A plain group has its parent's rectangle.
  }
  return false;
}

// Descends through plain groups too, because rectangles beneath them still refer to the rectangle
// above.
template <class F>
void ForEachRectBelow(Transform& t, F&& fn) {
  for (Transform* child : t.Children()) {
    if (auto* rect = child->Object().GetComponent<RectTransform>()) fn(*rect);
    ForEachRectBelow(*child, fn);
  }
}

}  // namespace

ScreenCanvas* CanvasOf(const SceneObject& object) {
  for (const Transform* t = &object.transform; t; t = t->Parent())
    if (auto* c = t->Object().GetComponent<ScreenCanvas>()) return c;
  return nullptr;
}

std::optional<ScreenRect> ScreenRectOf(const SceneObject& object) {
  ScreenCanvas* canvas = CanvasOf(object);
  Vec2 size, pivot;
  if (!canvas || !OwnRect(object, size, pivot)) return std::nullopt;
  const Transform& t = object.transform;
  Vec3 p = t.Position();
  Vec3 s = t.LossyScale();
  // The position is where the pivot lies: at x 500 with pivot 0.5, width 200 and scale 2, the
  // edges are 300 and 700.
  float x0 = p.x - pivot.x * size.x * s.x, x1 = x0 + size.x * s.x;
  float y0 = p.y - pivot.y * size.y * s.y, y1 = y0 + size.y * s.y;
  // A negative scale swaps the edges; ordering them keeps width and height from being negative.
  if (x0 > x1) std::swap(x0, x1);
  if (y0 > y1) std::swap(y0, y1);
  // World y grows upwards and screen y downwards, so the top edge is measured from the screen's
  // height: 1080 - 1000 = 80.
  return ScreenRect{x0, canvas->ScreenSize().y - y1, x1 - x0, y1 - y0};
}

// ---------------------------------------------------------------- RectTransform

bool RectTransform::ParentRect(Vec2& size, Vec2& parentPivot) const {
  const Transform* parent = GetTransform().Parent();
  return parent && OwnRect(parent->Object(), size, parentPivot);
}

Vec2 RectTransform::AnchorReference(Vec2 ps, Vec2 pp) const {
  // With split anchors the reference point lies between them at the pivot's share. The parent's
  // pivot is subtracted because local positions count from there: parent width 400, both anchors
  // at 1 and parent pivot 0.5 give 400 - 200 = 200.
  Vec2 fraction = anchorMin + Mul(anchorMax - anchorMin, pivot);
  return Mul(ps, fraction) - Mul(ps, pp);
}

Vec2 RectTransform::Size() const {
  Vec2 ps, pp;
  if (!ParentRect(ps, pp)) return sizeDelta;
  // Stretched over a parent 400 wide, from anchor 0 to 1, a sizeDelta of -20 gives 380.
  return Mul(ps, anchorMax - anchorMin) + sizeDelta;
}

void RectTransform::TakeOverTransformMove() const {
  // Before the first write the fields from the scene are the only source, and the Transform's
  // position must not replace them.
  if (!written) return;
  Vec3 lp = GetTransform().LocalPosition();
  if (lp.x == lastWritten.x && lp.y == lastWritten.y) return;
  Vec2 ps, pp;
  if (!ParentRect(ps, pp)) return;
  // Inverse of Write: with the reference at 200, a Transform moved to x 250 gives an anchored x of
  // 50.
  anchoredPosition = lp.xy() - AnchorReference(ps, pp);
  lastWritten = lp.xy();
}

void RectTransform::Write() {
  if (Object().GetComponent<ScreenCanvas>()) return;  // a canvas places itself
  Vec2 ps, pp;
  if (!ParentRect(ps, pp)) return;  // outside any canvas the Transform is the object's own
  Vec2 lp = AnchorReference(ps, pp) + anchoredPosition;
  Transform& t = GetTransform();
  Vec3 current = t.LocalPosition();
  // The depth is kept, as the layout owns only x and y.
  if (current.x != lp.x || current.y != lp.y) t.SetLocalPosition({lp.x, lp.y, current.z});
  lastWritten = lp;
  written = true;
}

void RectTransform::WriteSubtree() {
  Write();
  ForEachRectBelow(GetTransform(), [](RectTransform& r) { r.Write(); });
}

void RectTransform::OnCreate() {
  GetTransform().WatchForLayout();
  Sync();
}

void RectTransform::Sync() {
  // The order matters: writing first would put the Transform back and lose a move made by code.
  TakeOverTransformMove();
  Write();
}

Vec2 RectTransform::AnchoredPosition() const {
  TakeOverTransformMove();
  return anchoredPosition;
}

// With anchored position 10, sizeDelta 100 and pivot 0.5, the offsets are -40 and 60.
Vec2 RectTransform::OffsetMin() const { return AnchoredPosition() - Mul(sizeDelta, pivot); }
Vec2 RectTransform::OffsetMax() const { return AnchoredPosition() + Mul(sizeDelta, Vec2{1, 1} - pivot); }

// Changes of the rectangle's shape move the children's reference points, so pending Transform moves
// of the whole subtree are taken over before the change and the subtree is written after it.
void RectTransform::Reshape(const std::function<void()>& change) {
  TakeOverTransformMove();
  ForEachRectBelow(GetTransform(), [](RectTransform& r) { r.TakeOverTransformMove(); });
  change();
  WriteSubtree();
}

void RectTransform::SetAnchorMin(Vec2 v) { Reshape([&] { anchorMin = v; }); }
void RectTransform::SetAnchorMax(Vec2 v) { Reshape([&] { anchorMax = v; }); }
void RectTransform::SetPivot(Vec2 v) { Reshape([&] { pivot = v; }); }
void RectTransform::SetSizeDelta(Vec2 v) { Reshape([&] { sizeDelta = v; }); }

void RectTransform::SetSize(Vec2 size) {
  Vec2 ps, pp;
  // Undoes the anchor share that Size() adds, so that Size() then returns the requested value.
  Vec2 box = ParentRect(ps, pp) ? Mul(ps, anchorMax - anchorMin) : Vec2{};
  SetSizeDelta(size - box);
}

void RectTransform::SetAnchoredPosition(Vec2 v) {
  // No takeover here: the new position replaces any pending move. The size stays the same, so the
  // children's local positions hold and only this object is written.
  anchoredPosition = v;
  Write();
}

void RectTransform::SetOffsetMin(Vec2 v) {
  // The opposite corner is read before the change and stays fixed. From offsets -40 and 60 with
  // pivot 0.5, a new minimum of 0 gives sizeDelta 60 and position 30, and the maximum is still 60.
  Vec2 max = OffsetMax();
  Reshape([&] {
    sizeDelta = max - v;
    anchoredPosition = v + Mul(sizeDelta, pivot);
  });
}

void RectTransform::SetOffsetMax(Vec2 v) {
  Vec2 min = OffsetMin();
  Reshape([&] {
    sizeDelta = v - min;
    anchoredPosition = min + Mul(sizeDelta, pivot);
  });
}

void RectTransform::Reflect(TypeBuilder<RectTransform>& t) {
  t.Field("anchorMin", &RectTransform::anchorMin)
      .Field("anchorMax", &RectTransform::anchorMax)
      .Field("pivot", &RectTransform::pivot)
      .Field("sizeDelta", &RectTransform::sizeDelta)
      .Field("anchoredPosition", &RectTransform::anchoredPosition);
}

PUTAWAY_REGISTER_COMPONENT(RectTransform)

// ---------------------------------------------------------------- ScreenCanvas

void ScreenCanvas::Fit(Vec2 size) {
  // An empty size keeps the previous fit; the logarithms below need positive ratios.
  if (size.x <= 0 || size.y <= 0) return;
  screen = size;
  float rw = referenceResolution.x > 0 ? referenceResolution.x : 1920;
  float rh = referenceResolution.y > 0 ? referenceResolution.y : 1080;
  float m = std::clamp(match, 0.0f, 1.0f);
  // Blending logarithms weighs the ratios by proportion: ratios 2 and 1 with match 0.5 give about
  // 1.41, not 1.5. Match 0 follows the width alone, 1 the height alone.
  scale = std::exp(Lerp(std::log(size.x / rw), std::log(size.y / rh), m));
  Transform& t = GetTransform();
  // OwnRect gives a canvas a central pivot, so its position must be the middle of the screen for
  // the rectangle to start at 0.
  Vec3 centre{size.x * 0.5f, size.y * 0.5f, t.Position().z};
  if (t.Position().x != centre.x || t.Position().y != centre.y) t.SetPosition(centre);
  Vec3 s{scale, scale, 1};
  if (t.LocalScale().x != s.x || t.LocalScale().y != s.y) t.SetLocalScale(s);
}

void ScreenCanvas::OnEnable() {
  UiSystem& ui = GetWorld().GetSystem<UiSystem>();
  ui.Register(*this);
  // Placed at once, so the rectangles created after it in this load see the real screen.
  Fit(GetWorld().GetSystem<RenderSystem>().ScreenSize());
}

void ScreenCanvas::OnDisable() { GetWorld().GetSystem<UiSystem>().Unregister(*this); }

void ScreenCanvas::Reflect(TypeBuilder<ScreenCanvas>& t) {
  t.Field("referenceResolution", &ScreenCanvas::referenceResolution)
      .Field("match", &ScreenCanvas::match)
      .Field("sortingOrder", &ScreenCanvas::sortingOrder);
}

PUTAWAY_REGISTER_COMPONENT(ScreenCanvas)

}  // namespace engine
