/*
 * Re-parents the object on press and release, with isArrived choosing between the two release
 * parents. The overlap hooks in the header keep that flag for the one collider `parent`, so its
 * begin report must come before the release to count. An unset holder puts the object at the top
 * level of the scene.
 */
#include "game/toolkit/set_parent.h"

#include "engine/scene/type_registry.h"
#include "game/toolkit/reparent.h"

void SetParent::Down() { ReparentUnder(GetTransform(), parentTemp.Get()); }

void SetParent::Up() {
  if (isArrived) {
    ReparentUnder(GetTransform(), parentTarget.Get());
    if (effectCorrect) effectCorrect->Play();
  } else {
    ReparentUnder(GetTransform(), parentStart.Get());
  }
}

void SetParent::Reflect(engine::TypeBuilder<SetParent>& t) {
  t.Field("parentTemp", &SetParent::parentTemp)
      .Field("parentTarget", &SetParent::parentTarget)
      .Field("parentStart", &SetParent::parentStart)
      .Field("parent", &SetParent::parent)
      .Field("effectCorrect", &SetParent::effectCorrect)
      .Field("isActive", &SetParent::isActive);
}

PUTAWAY_REGISTER_COMPONENT(SetParent)
