// Object groups: the objects of one kind with their container. GroupObject notices changes of the
// container's child count and says when the group is complete; its ReOrganize acts on the group as a
// whole (draw-order layouts, collider switches, movement locks). Both are plain objects: the level
// controllers hold the groups (read from the level scene) and call these from their per-frame step.
#pragma once

#include <initializer_list>
#include <memory>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/field_codec.h"
#include "game/audio/sound_game.h"

class MoveGameobject;
class ResizeOnTheMove;
class SetRotation;
class SetChildPositonInParent;
class LimitedRangeOfMovement;

// The objects of a group: one list that the group and its ReOrganize share (ReOrganize works on the
// group's own list, not on a copy). Copies of a group share it too, so a group moved or copied in the
// level's vector of groups never leaves its ReOrganize reading freed memory. Assigning a list of
// objects replaces the contents of the shared list.
class SharedObjectList {
 public:
  using List = std::vector<engine::Ref<engine::SceneObject>>;
  SharedObjectList() : list(std::make_shared<List>()) {}
  SharedObjectList& operator=(std::initializer_list<engine::Ref<engine::SceneObject>> objects) {
    *list = objects;
    return *this;
  }
  SharedObjectList& operator=(List objects) {
    *list = std::move(objects);
    return *this;
  }
  List& Items() { return *list; }
  const List& Items() const { return *list; }
  operator const List&() const { return *list; }  // NOLINT: reads as the plain list
  std::size_t size() const { return list->size(); }
  bool empty() const { return list->empty(); }
  const engine::Ref<engine::SceneObject>& operator[](std::size_t i) const { return (*list)[i]; }
  List::const_iterator begin() const { return list->begin(); }
  List::const_iterator end() const { return list->end(); }
  bool SharesWith(const SharedObjectList& other) const { return list == other.list; }

 private:
  std::shared_ptr<List> list;
};

class ReOrganize {
 public:
  SharedObjectList objects;  // the group's own list, shared
  engine::Ref<engine::SceneObject> parent;
  bool reSetOderBy = false;
  engine::Ref<engine::SpriteRenderer> myOrderBy;
  std::vector<engine::Ref<engine::SpriteRenderer>> renderersTotal;
  std::vector<engine::Ref<engine::Collider2D>> colliderTotal;
  std::vector<engine::Ref<MoveGameobject>> moveGameobjectsTotal;
  std::vector<engine::Ref<engine::Rigidbody2D>> rigidbodysTotal;
  std::vector<engine::Ref<ResizeOnTheMove>> resizeOnTheMovesTotal;
  std::vector<engine::Ref<SetRotation>> setRotationTotal;
  std::vector<engine::Ref<SetChildPositonInParent>> setChildPositonInParentsTotal;
  std::vector<engine::Ref<LimitedRangeOfMovement>> limitedRangeOfMovementsTotal;

  void Initialize(const SharedObjectList& objects, engine::SceneObject* parent, bool reSetOderBy);
  int IndexOfInObjects(const engine::SceneObject& child) const;

  void ResetOderBy();
  void ResetOderBy2();
  void ResetOderByFollowY();
  void ObjectChildFollowOrderByOfObjectParent();
  void PauseGame(bool isPause);
  void DisableMoving(bool isBool);
  void DisableLimitPositon();
  void DisableConllide();
  void LimitExtraHorizontalMovement(float r);
  void BlockRigidBody(bool lockBoth);
  void ResetPosition();
  void ResetRotation();

 private:
  // The container's last child when it is one of the group's objects, with its index; else -1.
  int LastChildIndex() const;
};

class GroupObject {
 public:
  SharedObjectList objects;
  engine::Ref<engine::SceneObject> parent;
  int previousChildCount = -1;

  const std::vector<engine::Ref<engine::SceneObject>>& GetObjects() const { return objects.Items(); }
  engine::SceneObject* GetParent() const { return parent.Get(); }
  int GetNumberChild() const { return parent ? parent->transform.ChildCount() : 0; }
  void SetOnPlaySound(const SoundHandler& onPlaySound);
  bool OnChangeValueNumberChild();
  bool CheckComplete() const { return GetNumberChild() == static_cast<int>(objects.size()); }

  ReOrganize* GetReOrganize() const { return reOrganize.get(); }
  void GetReOrganize(std::shared_ptr<ReOrganize> value) { reOrganize = std::move(value); }

 private:
  std::shared_ptr<ReOrganize> reOrganize;
};

// A group in a scene file: {"objects": ["Room/0", "Room/1"], "parent": "Room/Box"}.
template <>
struct engine::FieldCodec<GroupObject> {
  static bool Read(const FieldValue& v, GroupObject& out, LoadContext& ctx);
};
