/*
 * Starts a slide to the local origin when the object is released while isArrived is set, and can
 * update the draw order before each in-between step. The origin is that of the current parent, so
 * the object must already be under the container to end at its pivot.
 */
#include "game/toolkit/the_middle_positon_in_parent.h"

#include "engine/core/scene_object.h"
#include "engine/scene/type_registry.h"
#include "game/toolkit/sequences.h"

void TheMiddlePositonInParent::Up() {
  if (!isArrived) return;
  engine::Transform& t = GetTransform();
  StartRoutine(SlideLocal(GetWorld(), t, t.LocalPosition(), {0, 0, 0}, 0.2f,
                          [this](bool direction) { ResetOderByFollowY(direction); }));
}

void TheMiddlePositonInParent::ResetOderByFollowY(bool direction) {
  if (!isResetOrderByFllowYWhenMoveMidle || !renderer) return;
  // World y of 1.27 gives 25 and -1.27 gives -25; a slide that began at or below 0 flips the sign,
  // so the latter draws at 25.
  int v = static_cast<int>(GetTransform().Position().y * 20.0f);  // truncated toward zero
  renderer->sortingOrder = direction ? v : -v;
}

void TheMiddlePositonInParent::Reflect(engine::TypeBuilder<TheMiddlePositonInParent>& t) {
  using S = TheMiddlePositonInParent;
  t.Field("parent", &S::parent)
      .Field("renderer", &S::renderer)
      .Field("isResetOrderByFllowYWhenMoveMidle", &S::isResetOrderByFllowYWhenMoveMidle)
      .Field("isActive", &S::isActive);
}

PUTAWAY_REGISTER_COMPONENT(TheMiddlePositonInParent)
