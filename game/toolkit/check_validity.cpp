/*
 * Down notes the container's last child and this object's pose and parent; Up, if the overlap
 * hooks have set isArrived, asks IsInOrder and on a refusal writes the noted state back. The hooks
 * react to one collider, the one found by Initialize or set in the scene.
 */
#include "game/toolkit/check_validity.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/scene/type_registry.h"
#include "game/toolkit/integer_name.h"
#include "game/toolkit/reparent.h"
#include "game/toolkit/set_child_positon_in_parent.h"
#include "game/toolkit/the_middle_positon_in_parent.h"

void CheckValidity::Initialize(engine::SceneObject* container) {
  parent = container;
  collider2D = container ? container->GetComponent<engine::Collider2D>() : nullptr;
}

void CheckValidity::Down() {
  objLast = nullptr;
  if (parent && parent->transform.ChildCount() > 0) objLast = &parent->transform.LastChild()->Object();
  engine::Transform& t = GetTransform();
  engine::Transform* parentNow = t.Parent();
  transformTemp = {t.Position(), t.Rotation(), t.LocalScale(), parentNow ? &parentNow->Object() : nullptr};
}

bool CheckValidity::IsInOrder() const {
  std::optional<int> mine = ParseIntegerName(Object().Name());
  // With no last child the previous number counts as 7, so an empty container takes only 6.
  std::optional<int> last = objLast ? ParseIntegerName(objLast->Name()) : std::optional<int>(kFirstNumber + 1);
  // A name that is not a number cannot be judged; such a drop is left where it fell rather than undone
  // on data the order rule does not cover.
  if (!mine || !last) {
    engine::Log::Warning("CheckValidity on '" + Object().Path() + "': '" + (mine ? objLast->Name() : Object().Name()) +
                         "' is not a number; the drop is not checked");
    return true;
  }
  // After 5, 4 passes (5 - 4 = 1) and 3 is refused; the wider type keeps names near the int limits
  // from overflowing.
  return static_cast<long long>(*last) - *mine == 1;
}

void CheckValidity::Up() {
  if (!isArrived) return;
  if (IsInOrder()) return;
  // Stopped before the pose is written, since a routine still running could move the object off it
  // again.
  for (const auto& component : Object().Components()) {
    if (dynamic_cast<SetChildPositonInParent*>(component.get()) ||
        dynamic_cast<TheMiddlePositonInParent*>(component.get()))
      component->StopAllRoutines();
  }
  engine::Transform& t = GetTransform();
  // The parent goes first because the local scale written below is relative to it.
  ReparentUnder(t, transformTemp.parent.Get());
  t.SetPosition(transformTemp.position);
  t.SetRotation(transformTemp.rotation);
  t.SetLocalScale(transformTemp.localScale);
}

void CheckValidity::Reflect(engine::TypeBuilder<CheckValidity>& t) {
  t.Field("parent", &CheckValidity::parent)
      .Field("collider2D", &CheckValidity::collider2D)
      .Field("isActive", &CheckValidity::isActive);
}

PUTAWAY_REGISTER_COMPONENT(CheckValidity)
