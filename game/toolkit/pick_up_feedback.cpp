// ReOrderBy, ResizeOnTheMove, SetRotation and SetTrigger: registration and the timed parts.
#include "engine/core/world.h"
#include "engine/scene/type_registry.h"
#include "game/toolkit/re_order_by.h"
#include "game/toolkit/resize_on_the_move.h"
#include "game/toolkit/sequences.h"
#include "game/toolkit/set_rotation.h"
#include "game/toolkit/set_trigger.h"
#include "game/toolkit/view.h"

void ReOrderBy::Reflect(engine::TypeBuilder<ReOrderBy>& t) {
  t.Field("orderByInUp", &ReOrderBy::orderByInUp)
      .Field("orderByInDown", &ReOrderBy::orderByInDown)
      .Field("orderByInDrag", &ReOrderBy::orderByInDrag)
      .Field("isActive", &ReOrderBy::isActive);
}

// Returns at once; the scale is first written a frame later, when the routine resumes.
void ResizeOnTheMove::ReSizing(float start, float target, float duration) {
  StartRoutine(ResizeUniform(GetWorld(), GetTransform(), start, target, duration));
}

void ResizeOnTheMove::Reflect(engine::TypeBuilder<ResizeOnTheMove>& t) {
  t.Field("normalSize", &ResizeOnTheMove::normalSize)
      .Field("dragSize", &ResizeOnTheMove::dragSize)
      .Field("time", &ResizeOnTheMove::time)
      .Field("isActive", &ResizeOnTheMove::isActive);
}

// Half the view's width, read once, so a later change of the view does not alter the tilt scale.
void SetRotation::OnCreate() { wdiv2 = ViewHalfExtents(GetWorld()).x; }

// Always turns toward +15, whichever side the object is on; a Drag during the turn writes its own
// angle over it, and the turn goes on until its time is up.
void SetRotation::Down() { Rotating(GetTransform().Rotation(), 15, time); }

void SetRotation::Drag() {
  if (wdiv2 == 0) return;  // no camera: no view to measure the tilt against
  // World x is measured from 0 and not clamped: with a half-width of 5, x = 2.5 gives 7.5 degrees,
  // x = -5 gives -15, and x = 6 gives 18.
  GetTransform().SetRotation(GetTransform().Position().x / wdiv2 * 15.0f);
}

void SetRotation::Up() { Rotating(GetTransform().Rotation(), 0, time); }

// The callers pass the world angle as `start`, so the in-between steps write world rotation too.
void SetRotation::Rotating(float start, float target, float duration) {
  StartRoutine(TurnZ(GetWorld(), GetTransform(), start, target, duration, true));
}

// wdiv2 is left out because OnCreate works it out from the view.
void SetRotation::Reflect(engine::TypeBuilder<SetRotation>& t) {
  t.Field("time", &SetRotation::time).Field("isActive", &SetRotation::isActive);
}

void SetTrigger::Reflect(engine::TypeBuilder<SetTrigger>& t) {
  t.Field("Collider", &SetTrigger::Collider).Field("isActive", &SetTrigger::isActive);
}

PUTAWAY_REGISTER_COMPONENT(ReOrderBy)
PUTAWAY_REGISTER_COMPONENT(ResizeOnTheMove)
PUTAWAY_REGISTER_COMPONENT(SetRotation)
PUTAWAY_REGISTER_COMPONENT(SetTrigger)
