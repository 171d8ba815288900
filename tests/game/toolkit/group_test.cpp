/*
 * Loads a small container scene and checks how the group counts its children and how the layouts
 * and switches change its objects. A and B start inside the container and C outside, and several
 * tests reparent objects first, because results depend on the current children or on which one is
 * last. group and organize share the same object pointers. No frame runs after the setup, so each
 * checked value comes from a direct call.
 */
#include <gtest/gtest.h>

#include "fixture.h"
#include "game/toolkit/group_object.h"
#include "game/toolkit/move_gameobject.h"
#include "game/toolkit/set_child_positon_in_parent.h"

namespace {

// A container holding group objects A and B with a decoration between them; C outside.
const char* kGroupScene = R"(
  {"name": "Box", "components": [{"type": "SpriteRenderer", "sortingOrder": 7}], "children": [
    {"name": "A", "components": [{"type": "SpriteRenderer"}, {"type": "BoxCollider2D", "isTrigger": true}]},
    {"name": "Decoration", "components": [{"type": "SpriteRenderer", "sortingOrder": 3}]},
    {"name": "B", "components": [{"type": "SpriteRenderer"}, {"type": "BoxCollider2D", "isTrigger": true},
      {"type": "MoveGameobject"}, {"type": "SetChildPositonInParent"}]}]},
  {"name": "C", "transform": {"position": [0, -2.35]}, "components": [{"type": "SpriteRenderer"},
    {"type": "BoxCollider2D", "isTrigger": true}, {"type": "MoveGameobject"}]})";

struct GroupTest : WorldFixture {
  GroupObject group;
  ReOrganize organize;
  void SetUp() override {
    ASSERT_EQ(LoadObjects(kGroupScene), "");
    Frames(1);
    group.objects = {&Get("A"), &Get("B"), &Get("C")};
    group.parent = &Get("Box");
    organize.Initialize(group.objects, &Get("Box"), true);
  }
  // This reader and the next use the component unchecked, so the named object must have it:
  // Decoration has a renderer but no collider.
  int Order(const char* name) { return Get(name).GetComponent<engine::SpriteRenderer>()->sortingOrder; }
  bool ColliderOn(const char* name) { return Get(name).GetComponent<engine::Collider2D>()->Enabled(); }
};

TEST_F(GroupTest, ChildCountChangesAreReportedOnceInEitherDirection) {
  EXPECT_FALSE(group.OnChangeValueNumberChild());  // the first call only takes the count (3)
  Get("C").transform.SetParent(&Get("Box").transform);
  EXPECT_TRUE(group.OnChangeValueNumberChild());
  EXPECT_FALSE(group.OnChangeValueNumberChild());
  // Leaving takes the count from 4 back to 3, the value first taken, so the comparison must be
  // with the previous call and not with the first.
  Get("C").transform.SetParent(nullptr);
  EXPECT_TRUE(group.OnChangeValueNumberChild());
}

TEST_F(GroupTest, CompleteCountsEveryChildOfTheContainer) {
  EXPECT_TRUE(group.CheckComplete());  // A, Decoration, B: three children for three objects
  Get("Decoration").transform.SetParent(nullptr);
  EXPECT_FALSE(group.CheckComplete());
}

TEST_F(GroupTest, LayoutsStepBy30AndSkipDecorations) {
  Get("C").transform.SetParent(&Get("Box").transform);
  // Only group objects take a step, in child order: A 100, B 130, C 160. Decoration sits between A
  // and B yet uses up no step.
  organize.ResetOderBy();
  EXPECT_EQ(Order("A"), 100);
  EXPECT_EQ(Order("B"), 130);
  EXPECT_EQ(Order("C"), 160);
  EXPECT_EQ(Order("Decoration"), 3);

  // Only the last child in the group keeps its collider; C is last because it was just added.
  organize.ResetOderBy2();
  EXPECT_FALSE(ColliderOn("A"));
  EXPECT_FALSE(ColliderOn("B"));
  EXPECT_TRUE(ColliderOn("C"));

  // Group children get the container's own order plus one, 7 + 1 = 8, so they share one layer just
  // above it.
  organize.ObjectChildFollowOrderByOfObjectParent();
  EXPECT_EQ(Order("A"), 8);
  EXPECT_EQ(Order("C"), 8);
}

TEST_F(GroupTest, LayoutsDoNothingWithoutTheFlag) {
  organize.Initialize(group.objects, &Get("Box"), false);
  organize.ResetOderBy();
  organize.ResetOderBy2();
  EXPECT_EQ(Order("A"), 0);
  EXPECT_TRUE(ColliderOn("A"));
}

TEST_F(GroupTest, FollowYOrdersByHeight) {
  organize.ResetOderByFollowY();
  // The order is -10 times y, cut toward zero: 23.5 gives 23, and below -19.9 gives -19, where
  // rounding down would give -20.
  EXPECT_EQ(Order("C"), 23);  // y = -2.35
  Get("C").transform.SetPosition({0, 1.99f, 0});
  organize.ResetOderByFollowY();
  EXPECT_EQ(Order("C"), -19);
}

TEST_F(GroupTest, SwitchesActOnTheLastChildOnlyWhenItIsInTheGroup) {
  organize.DisableMoving(false);  // last child B is a group object
  EXPECT_FALSE(Get("B").GetComponent<MoveGameobject>()->IsActive());
  EXPECT_FALSE(Get("B").GetComponent<SetChildPositonInParent>()->IsActive());

  world.CreateObject("Stranger", &Get("Box").transform);
  Get("C").GetComponent<MoveGameobject>()->IsActive(true);
  organize.DisableConllide();
  EXPECT_TRUE(ColliderOn("B"));  // the last child is not a group object: nothing

  // Pausing reaches the listed objects wherever they are, so C is switched too although it is
  // outside the container.
  organize.PauseGame(true);
  EXPECT_FALSE(ColliderOn("A"));
  EXPECT_FALSE(ColliderOn("C"));
  organize.PauseGame(false);
  EXPECT_TRUE(ColliderOn("C"));
}

TEST_F(GroupTest, LimitExtraHorizontalMovementClampsLocalXAndZeroesZ) {
  Get("C").transform.SetLocalPosition({4.2f, 1, 3});
  organize.LimitExtraHorizontalMovement(3);
  EXPECT_EQ(Get("C").transform.LocalPosition(), (engine::Vec3{3, 1, 0}));
}

}  // namespace
