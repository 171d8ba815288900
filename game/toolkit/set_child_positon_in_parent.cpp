#include "game/toolkit/set_child_positon_in_parent.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/scene/type_registry.h"
#include "game/toolkit/reparent.h"
#include "game/toolkit/sequences.h"
#include "game/toolkit/view.h"

void SetChildPositonInParent::OnCreate() {
  renderer = Object().GetComponent<engine::SpriteRenderer>();
  if (parent2) nameParent2 = parent2->Object().Name();
  // Without a second parent a stay only marks the arrival at `parent` (set by the scene), which holds
  // until the overlap ends: one stay of each overlap is all it needs. With one, a stay also follows the
  // other's name and which same-named collider came last, so it hears them all.
  if (!parent2) Object().HearOneStayOfEachOverlap(*this);
}

void SetChildPositonInParent::OnUpdate() {
  if (!isAlwayOnInsideParent || !parent) return;
  engine::Vec3 p = GetTransform().Position();
  engine::Vec3 clamped = ClampIntoBounds(p, parent->Bounds());
  if (!(clamped == p)) GetTransform().SetPosition(clamped);
}

// A stay comes every step for every touching pair: what is not the container costs a compare or two,
// and the handle work is out of line, so those compares need no registers saved.
void SetChildPositonInParent::OnOverlapStay(engine::Collider2D& other) {
  if (parent.PointsAt(&other)) isArrived = true;
  if (parent2) StayWithParent2Set(other);
}

void SetChildPositonInParent::StayWithParent2Set(engine::Collider2D& other) {
  if (other.Object().Name() != nameParent2) return;
  if (!parent2Temp.PointsAt(&other)) parent2Temp = &other;  // no handle copied for nothing
  isArrived2 = true;
}

void SetChildPositonInParent::OnOverlapEnd(engine::Collider2D& other) {
  if (parent == &other) isArrived = false;
  if (parent2 && other.Object().Name() == nameParent2) isArrived2 = false;
}

void SetChildPositonInParent::Down() { ReparentUnder(GetTransform(), tfObject.Get()); }

void SetChildPositonInParent::Up() {
  engine::Transform& t = GetTransform();
  if (isAllwayBeChildOfParent && parent) ReparentUnder(t, &parent->Object());
  if (isOnlyAcceptParentOneChild && parent2Temp && parent2Temp->Object().transform.ChildCount() > 0) return;
  if (parent2Temp && isArrived2) {
    engine::Log::Info("yes");
    ReparentUnder(t, &parent2Temp->Object());
    MovingToMiddleParentCurrent();
    Rotating(t.Rotation(), 0, 0.3f);
  }
  if (!isCheckSetParent) return;
  if (isArrived && parent) {
    engine::Transform& container = parent->Object().transform;
    if (isSetOrderByFollowPostionY && container.ChildCount() > 0 && renderer) {
      // The container's last child before this object joins it.
      if (auto* top = container.LastChild()->Object().GetComponent<engine::SpriteRenderer>())
        renderer->sortingOrder = top->sortingOrder + 1;
    }
    if (effect) effect->Play();
    ReparentUnder(t, &parent->Object());
    return;
  }
  if (tfObject) ReparentUnder(t, tfObject.Get());
}

void SetChildPositonInParent::MovingToMiddleParentCurrent() {
  if (!isMovingToMiddleParentCurrent) return;
  engine::Transform& t = GetTransform();
  StartRoutine(SlideLocal(GetWorld(), t, t.LocalPosition(), {0, 0, 0}, 0.2f));
}

void SetChildPositonInParent::Rotating(float start, float target, float time) {
  StartRoutine(TurnZ(GetWorld(), GetTransform(), start, target, time, false));
}

void SetChildPositonInParent::Reflect(engine::TypeBuilder<SetChildPositonInParent>& t) {
  using S = SetChildPositonInParent;
  t.Field("parent", &S::parent)
      .Field("parent2", &S::parent2)
      .Field("isSetOrderByFollowPostionY", &S::isSetOrderByFollowPostionY)
      .Field("isAlwayOnInsideParent", &S::isAlwayOnInsideParent)
      .Field("tfObject", &S::tfObject)
      .Field("isCheckSetParent", &S::isCheckSetParent)
      .Field("isMovingToMiddleParentCurrent", &S::isMovingToMiddleParentCurrent)
      .Field("isOnlyAcceptParentOneChild", &S::isOnlyAcceptParentOneChild)
      .Field("isAllwayBeChildOfParent", &S::isAllwayBeChildOfParent)
      .Field("effect", &S::effect)
      .Field("isActive", &S::isActive);
}

PUTAWAY_REGISTER_COMPONENT(SetChildPositonInParent)
