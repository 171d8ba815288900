#include "game/toolkit/limited_range_of_movement.h"

#include <cstring>

#include "engine/core/scene_object.h"
#include "engine/scene/type_registry.h"
#include "game/toolkit/view.h"

void LimitedRangeOfMovement::OnCreate() {
  // Read once: the view is taken as centred on the origin and is not followed if the camera changes.
  engine::Vec2 half = ViewHalfExtents(GetWorld());
  wdiv2 = half.x;
  hdiv2 = half.y;
}

void LimitedRangeOfMovement::OnUpdate() {
  if ((myCollider && !myCollider->Enabled()) || !isActive) return;
  // An object whose pose (its own and its parents') and limits are as at the last clamp is still inside
  // them: the same inputs clamp to the same place. A box parent's bounds may change with its collider,
  // so that case is clamped every frame.
  const Limits limits{wdiv2, hdiv2, paddingLeft, paddingRight, paddingTop, paddingBottom};
  const bool sameLimits = std::memcmp(&limits, &clampedLimits, sizeof limits) == 0;
  if (sameLimits && !boxParent && clampedChain.Matches(GetTransform())) return;
  ApplyLimit();
  clampedLimits = limits;
  clampedChain.Record(GetTransform());
}

void LimitedRangeOfMovement::ApplyLimit() {
  engine::Transform& t = GetTransform();
  engine::Vec3 p = t.Position();
  engine::Vec3 limited;
  if (boxParent) {
    limited = ClampIntoBounds(p, boxParent->Bounds());
  } else {
    limited = {ClampLimit(p.x, paddingRight - wdiv2, wdiv2 - paddingLeft),
               ClampLimit(p.y, paddingTop - hdiv2, hdiv2 - paddingBottom), 0};
  }
  // Writing an unchanged position would only make physics re-sync an object that did not move.
  if (!(limited == p)) t.SetPosition(limited);
}

void LimitedRangeOfMovement::Reflect(engine::TypeBuilder<LimitedRangeOfMovement>& t) {
  t.Field("myCollider", &LimitedRangeOfMovement::myCollider)
      .Field("boxParent", &LimitedRangeOfMovement::boxParent)
      .Field("paddingLeft", &LimitedRangeOfMovement::paddingLeft)
      .Field("paddingRight", &LimitedRangeOfMovement::paddingRight)
      .Field("paddingTop", &LimitedRangeOfMovement::paddingTop)
      .Field("paddingBottom", &LimitedRangeOfMovement::paddingBottom)
      .Field("isActive", &LimitedRangeOfMovement::isActive);
}

PUTAWAY_REGISTER_COMPONENT(LimitedRangeOfMovement)
