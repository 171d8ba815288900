/*
 * Watches a container's child count and applies changes to a group's objects. Initialize shares
 * the group's object list and builds one component list per kind, all with the same indices; most
 * later methods find a child's index among the objects and use it to reach its renderer, collider
 * or behaviours. The component lists are snapshots, so after the object list changes Initialize
 * must run again before an indexed method is called.
 */
#include "game/toolkit/group_object.h"

#include "engine/scene/type_registry.h"
#include "game/toolkit/view.h"
#include "game/toolkit/limited_range_of_movement.h"
#include "game/toolkit/move_gameobject.h"
#include "game/toolkit/object_behavior.h"
#include "game/toolkit/resize_on_the_move.h"
#include "game/toolkit/set_child_positon_in_parent.h"
#include "game/toolkit/set_rotation.h"

// Both fields are required and unknown ones are refused. The objects are read straight into the
// shared list, so copies of this group see them too.
bool engine::FieldCodec<GroupObject>::Read(const FieldValue& v, GroupObject& out, LoadContext& ctx) {
  if (!v.IsObject()) return ctx.Fail(v, "expected a group {\"objects\": [...], \"parent\": ...}"), false;
  for (const std::string& key : v.Keys())
    if (key != "objects" && key != "parent")
      return ctx.Fail(*v.Member(key), "unknown field '" + key + "' of a group (expected objects, parent)"), false;
  auto objects = v.Member("objects");
  auto parent = v.Member("parent");
  if (!objects) return ctx.Fail(v, "missing required field 'objects' of a group"), false;
  if (!parent) return ctx.Fail(v, "missing required field 'parent' of a group"), false;
  return FieldCodec<std::vector<Ref<SceneObject>>>::Read(*objects, out.objects.Items(), ctx) &&
         FieldCodec<Ref<SceneObject>>::Read(*parent, out.parent, ctx);
}

void GroupObject::SetOnPlaySound(const SoundHandler& onPlaySound) {
  for (auto& o : objects)
    if (o)
      if (auto* behavior = o->GetComponent<ObjectBehavior>()) behavior->OnPlaySound(onPlaySound);
}

// The first call takes the current count as its baseline and returns false; after that each change
// is reported once. Counts of 2, 3, 3 on successive calls give false, true, false. One child
// swapped for another between calls goes unnoticed, because only the count is compared.
bool GroupObject::OnChangeValueNumberChild() {
  if (previousChildCount == -1) previousChildCount = GetNumberChild();
  int c = GetNumberChild();
  bool changed = c != previousChildCount;
  if (changed) previousChildCount = c;
  return changed;
}

namespace {
// A missing object or component still gets an empty slot; skipping it would shift later entries
// and pair an object with another one's component.
template <class T>
void Collect(const std::vector<engine::Ref<engine::SceneObject>>& objects, std::vector<engine::Ref<T>>& out) {
  out.clear();
  for (auto& o : objects) out.push_back(o ? engine::Ref<T>(o->GetComponent<T>()) : engine::Ref<T>());
}
}  // namespace

void ReOrganize::Initialize(const SharedObjectList& list, engine::SceneObject* container, bool reOrder) {
  objects = list;
  parent = container;
  reSetOderBy = reOrder;
  myOrderBy = container ? container->GetComponent<engine::SpriteRenderer>() : nullptr;
  Collect(list, colliderTotal);
  Collect(list, renderersTotal);
  Collect(list, moveGameobjectsTotal);
  Collect(list, rigidbodysTotal);
  Collect(list, resizeOnTheMovesTotal);
  Collect(list, setRotationTotal);
  Collect(list, setChildPositonInParentsTotal);
  Collect(list, limitedRangeOfMovementsTotal);
}

// Compares identity, not names, and gives the first index if an object is listed twice; -1 means
// the child is not of this group.
int ReOrganize::IndexOfInObjects(const engine::SceneObject& child) const {
  for (std::size_t i = 0; i < objects.size(); ++i)
    if (objects[i].Get() == &child) return static_cast<int>(i);
  return -1;
}

int ReOrganize::LastChildIndex() const {
  if (!parent || parent->transform.ChildCount() == 0) return -1;
  return IndexOfInObjects(parent->transform.LastChild()->Object());
}

// Group children get 100, 130, 160 and so on in child order. A child from outside the group or
// without a renderer is passed over and uses up no number.
void ReOrganize::ResetOderBy() {
  if (!reSetOderBy || !parent) return;
  int order = 100;
  for (engine::Transform* child : parent->transform.Children()) {
    int i = IndexOfInObjects(child->Object());
    if (i < 0 || !renderersTotal[i]) continue;
    renderersTotal[i]->sortingOrder = order;
    order += 30;
  }
}

// Same numbering as ResetOderBy, but it also leaves the last group child as the one that can be
// touched. Colliders are switched off only for children with a renderer; the others keep their
// state.
void ReOrganize::ResetOderBy2() {
  if (!reSetOderBy || !parent) return;
  int order = 100;
  engine::Collider2D* last = nullptr;
  bool seen = false;
  for (engine::Transform* child : parent->transform.Children()) {
    int i = IndexOfInObjects(child->Object());
    if (i < 0) continue;
    // Taken even when the child has no renderer. If the final group child has no collider this
    // ends up null, and no collider is switched back on.
    last = colliderTotal[i].Get();
    seen = true;
    if (renderersTotal[i]) {
      renderersTotal[i]->sortingOrder = order;
      order += 30;
      if (colliderTotal[i]) colliderTotal[i]->SetEnabled(false);
    }
  }
  if (seen && last) last->SetEnabled(true);
}

// Lower objects draw in front: y 1.26 gives -12 and y -0.5 gives 5, the fraction being cut off. It
// covers all the group's objects, in the container or not, and ignores reSetOderBy.
void ReOrganize::ResetOderByFollowY() {
  for (auto& o : objects) {
    if (!o) continue;
    int i = IndexOfInObjects(*o);
    if (i < 0 || !renderersTotal[i]) continue;
    renderersTotal[i]->sortingOrder = -static_cast<int>(o->transform.Position().y * 10.0f);
  }
}

// All group children share one order, just above the container's own sprite.
void ReOrganize::ObjectChildFollowOrderByOfObjectParent() {
  if (!parent || !myOrderBy) return;
  for (engine::Transform* child : parent->transform.Children()) {
    int i = IndexOfInObjects(child->Object());
    if (i < 0 || !renderersTotal[i]) continue;
    renderersTotal[i]->sortingOrder = myOrderBy->sortingOrder + 1;
  }
}

// Resuming switches every collider on, including those ResetOderBy2 or DisableConllide had
// switched off.
void ReOrganize::PauseGame(bool isPause) {
  for (auto& c : colliderTotal)
    if (c) c->SetEnabled(!isPause);
}

// Despite the name, false locks and true releases, and only the container's last child is
// affected.
void ReOrganize::DisableMoving(bool isBool) {
  int i = LastChildIndex();
  if (i < 0) return;
  if (moveGameobjectsTotal[i]) moveGameobjectsTotal[i]->IsActive(isBool);
  if (setChildPositonInParentsTotal[i]) setChildPositonInParentsTotal[i]->IsActive(isBool);
  // The feedback behaviours keep their IsActive (a locked object still grows and tilts in place when
  // pressed); only their component flag follows, which nothing in the toolkit reads.
  if (resizeOnTheMovesTotal[i]) resizeOnTheMovesTotal[i]->SetEnabled(isBool);
  if (setRotationTotal[i]) setRotationTotal[i]->SetEnabled(isBool);
}

void ReOrganize::DisableLimitPositon() {
  int i = LastChildIndex();
  if (i >= 0 && limitedRangeOfMovementsTotal[i]) limitedRangeOfMovementsTotal[i]->IsActive(false);
}

void ReOrganize::DisableConllide() {
  int i = LastChildIndex();
  if (i >= 0 && colliderTotal[i]) colliderTotal[i]->SetEnabled(false);
}

// The limit is on local x, so it is measured from each object's own parent; local z is set to 0.
void ReOrganize::LimitExtraHorizontalMovement(float r) {
  for (auto& o : objects) {
    if (!o) continue;
    engine::Vec3 p = o->transform.LocalPosition();
    o->transform.SetLocalPosition({ClampLimit(p.x, -r, r), p.y, 0});
  }
}

// False clears all constraints on the body, not just those set here.
void ReOrganize::BlockRigidBody(bool lockBoth) {
  int i = LastChildIndex();
  if (i >= 0 && rigidbodysTotal[i])
    rigidbodysTotal[i]->SetConstraints(lockBoth ? engine::BodyConstraints::FreezeAll : engine::BodyConstraints::None);
}

// Unlike the indexed methods, this also moves a last child that is not in the group.
void ReOrganize::ResetPosition() {
  if (!parent || parent->transform.ChildCount() == 0) return;
  parent->transform.LastChild()->SetLocalPosition({0, 0, 0});
}

void ReOrganize::ResetRotation() {
  if (!parent || parent->transform.ChildCount() == 0) return;
  parent->transform.LastChild()->SetRotation(0);
}
