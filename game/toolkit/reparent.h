// Re-parenting as the toolkit does it: world pose kept, last child of the new parent; no parent (an
// unset holder) is the top level of the scene.
#pragma once

#include "engine/core/scene_object.h"

inline void ReparentUnder(engine::Transform& t, engine::SceneObject* holder) {
  t.SetParent(holder ? &holder->transform : nullptr, true);
}
