/*
 * Down stores the draw order and the gap between object and pointer, Drag adds that gap to the
 * pointer's position on the open axes, and Up restores the order. The overlap hooks only switch
 * the axis flags, so a lock shows at the next Drag.
 */
#include "game/toolkit/move_gameobject.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/scene/type_registry.h"
#include "game/toolkit/view.h"

void MoveGameobject::OnCreate() {
  if (effect) effect->transform.SetPosition(GetTransform().Position());
  renderer = Object().GetComponent<engine::SpriteRenderer>();
  // Without the lock its overlap hooks do nothing, and a stay comes for every touching pair every step.
  if (!isClockMovingWhenInParent) Object().StopReports(*this);
}

void MoveGameobject::Down() {
  engine::Transform& t = GetTransform();
  if (effect) {
    effect->transform.SetPosition(t.Position());
    effect->SetActive(true);
  }
  // Stored before the lift below, or Up would restore 10000.
  if (renderer) orderPlayerStart = renderer->sortingOrder;
  isDragging = true;
  // Pressed at x 2.5, an object at 3 gets offset 0.5; with the pointer at 4 it goes to 4.5, so it
  // does not jump to the pointer.
  offset = t.Position() - PointerWorldPosition(GetWorld());
  if (isShowsUpOnTopWhenMoving && renderer) renderer->sortingOrder = 10000;
}

void MoveGameobject::Drag() {
  if (!isDragging) return;
  engine::Transform& t = GetTransform();
  engine::Vec3 p = PointerWorldPosition(GetWorld());
  engine::Vec3 current = t.Position();
  // A closed axis and z keep their current values.
  engine::Vec3 next{moveHorizontally ? p.x + offset.x : current.x, moveVertically ? p.y + offset.y : current.y,
                    current.z};
  t.SetPosition(next);
  if (effect) effect->transform.SetPosition(next);
}

void MoveGameobject::Up() {
  if (renderer) renderer->sortingOrder = orderPlayerStart;
  isDragging = false;
}

// Opens both axes, even one the scene had closed.
void MoveGameobject::OnOverlapStay(engine::Collider2D& other) {
  if (isClockMovingWhenInParent && parentLockMoving == &other) MoveLock(true, true);
}

// The drag itself goes on, but writes back the current position until an overlap with
// parentLockMoving opens the axes again.
void MoveGameobject::OnOverlapEnd(engine::Collider2D& other) {
  if (isClockMovingWhenInParent && parentLockMoving == &other) MoveLock(false, false);
}

void MoveGameobject::Reflect(engine::TypeBuilder<MoveGameobject>& t) {
  t.Field("isShowsUpOnTopWhenMoving", &MoveGameobject::isShowsUpOnTopWhenMoving)
      .Field("moveHorizontally", &MoveGameobject::moveHorizontally)
      .Field("moveVertically", &MoveGameobject::moveVertically)
      .Field("isClockMovingWhenInParent", &MoveGameobject::isClockMovingWhenInParent)
      .Field("parentLockMoving", &MoveGameobject::parentLockMoving)
      .Field("effect", &MoveGameobject::effect)
      .Field("isActive", &MoveGameobject::isActive);
}

PUTAWAY_REGISTER_COMPONENT(MoveGameobject)
