/*
 * Checks where an object ends up after a press, a move and a release: its parent, drawing order,
 * position and rotation. The tests call the behaviours' Down and Up directly and set the transform
 * in between. Frames must run between the move and the release whenever a container is involved,
 * because overlaps are reported by a fixed step and the release acts on them. Slides and turns
 * start at the release, so they need further frames before their end can be checked.
 */
#include <gtest/gtest.h>

#include "fixture.h"
#include "game/toolkit/check_validity.h"
#include "game/toolkit/set_child_positon_in_parent.h"
#include "game/toolkit/set_parent.h"
#include "game/toolkit/the_middle_positon_in_parent.h"

namespace {

// The box at (4, 0) holds a pen drawn at 140; two drawers share a name.
const char* kRoom = R"(
  {"name": "Room", "children": [
    {"name": "Box", "transform": {"position": [4, 0]}, "components": [{"type": "BoxCollider2D", "size": [3, 3],
      "isTrigger": true}], "children": [
      {"name": "Pen", "components": [{"type": "SpriteRenderer", "sortingOrder": 140}]}]},
    {"name": "Drawer", "id": "drawer", "transform": {"position": [-4, -3]}, "components": [{"type": "BoxCollider2D", "size": [2, 1],
      "isTrigger": true}]},
    {"name": "Drawer", "transform": {"position": [0, -3]}, "components": [{"type": "BoxCollider2D", "size": [2, 1],
      "isTrigger": true}]},
    {"name": "0", "transform": {"position": [-6, 2], "rotation": 350}, "components": [
      {"type": "SpriteRenderer", "sortingOrder": 10}, {"type": "BoxCollider2D", "size": [1, 1], "isTrigger": true},
      {"type": "Rigidbody2D", "bodyType": "Kinematic"},
      {"type": "SetChildPositonInParent", "isActive": true, "parent": "Room/Box", "parent2": "#drawer",
       "tfObject": "Room", "isCheckSetParent": true, "isSetOrderByFollowPostionY": true,
       "isMovingToMiddleParentCurrent": true}]}]})";

struct PlacementTest : WorldFixture {
  SetChildPositonInParent* place = nullptr;
  engine::LogCapture log;
  void SetUp() override {
    ASSERT_EQ(LoadObjects(kRoom), "");
    Frames(1);
    place = Get("0").GetComponent<SetChildPositonInParent>();
  }
  // Drops "0" at a world position. The press comes first, so the object is already out of its
  // container when it moves.
  void DropAt(engine::Vec3 p) {
    place->Down();
    Get("0").transform.SetPosition(p);
    Frames(2);  // a fixed step reports the overlaps
    place->Up();
  }
  // Both drawers have the same name, so they are reached by their place among Room's children: Box
  // is 0 and the drawers are 1 and 2. Adding or removing a child before them would shift this.
  engine::SceneObject& Drawer(int i) { return Get("Room").transform.GetChild(1 + i)->Object(); }
  engine::Transform* ParentOf0() { return Get("0").transform.Parent(); }
};

TEST_F(PlacementTest, PressTakesTheObjectOutAndAReleaseAwayPutsItInTheHolder) {
  Get("0").transform.SetParent(&Get("Box").transform);
  // The press alone moves the object to tfObject, Room, which leaves Pen as the box's only child.
  place->Down();
  EXPECT_EQ(ParentOf0(), &Get("Room").transform);
  EXPECT_EQ(Get("Box").transform.ChildCount(), 1);
  // Carried away from every container under another parent, so only the release can bring it back.
  Get("0").transform.SetParent(&Get("Pen").transform);
  Get("0").transform.SetPosition({-6, 2, 0});
  Frames(2);
  place->Up();
  EXPECT_EQ(ParentOf0(), &Get("Room").transform);
}

TEST_F(PlacementTest, LandingInTheBoxDrawsAboveItsTopChild) {
  // The box covers x from 2.5 to 5.5, so the drop is inside. The order is the pen's 140 plus one,
  // although isSetOrderByFollowPostionY is set as well.
  DropAt({4.5f, 0.5f, 0});
  EXPECT_EQ(ParentOf0(), &Get("Box").transform);
  EXPECT_EQ(Get("Box").transform.LastChild(), &Get("0").transform);
  EXPECT_EQ(Get("0").GetComponent<engine::SpriteRenderer>()->sortingOrder, 141);
}

TEST_F(PlacementTest, SecondaryContainerTakesTheObjectTurnsItUprightAndCentresIt) {
  place->isCheckSetParent = false;  // with it, a release away from the box would go on to the holder
  // parent2 refers to the first drawer by id, yet the second one accepts the object, so being the
  // very object referred to is not what decides.
  DropAt({0.3f, -3.2f, 0});  // the second drawer
  EXPECT_TRUE(log.Contains("yes"));
  EXPECT_EQ(ParentOf0(), &Drawer(1).transform);
  // Twenty frames are a third of a second, just longer than the 0.3 s turn.
  Frames(20);
  EXPECT_NEAR(Get("0").transform.LocalPosition().x, 0, 1e-5);
  EXPECT_NEAR(Get("0").transform.LocalRotation(), 0, 1e-4);
}

TEST_F(PlacementTest, AFullSecondaryContainerRefusesEverything) {
  place->isOnlyAcceptParentOneChild = true;
  // The occupant fills the drawer before the drop. The object then stays in Room, where the press
  // had already put it.
  world.CreateObject("Occupant", &Drawer(1).transform);
  DropAt({0.3f, -3.2f, 0});
  EXPECT_FALSE(log.Contains("yes"));
  EXPECT_EQ(ParentOf0(), &Get("Room").transform);
}

TEST_F(PlacementTest, WithoutCheckSetParentThePrimaryContainerIsNeverEntered) {
  place->isCheckSetParent = false;
  // The same drop as in the box test above; only the flag differs, so the flag alone keeps the
  // object in Room.
  DropAt({4.5f, 0.5f, 0});
  EXPECT_EQ(ParentOf0(), &Get("Room").transform);
}

TEST_F(PlacementTest, UprightTurnTakesTheShortWayFrom350) {
  place->isCheckSetParent = false;
  DropAt({-4.2f, -3.1f, 0});  // the first drawer
  Frames(9);                    // 0.15 s of 0.3 s
  // Halfway from 350 to 360 is 355. Turning down to 0 instead would show about 175 here.
  EXPECT_NEAR(Get("0").transform.Rotation(), 355, 0.2);
}

TEST_F(WorldFixture, MiddleSlideOrdersByHeightUntilItsLastStep) {
  ASSERT_EQ(LoadObjects(R"(
    {"name": "Shelf", "transform": {"position": [0, 0.5]}, "components": [{"type": "BoxCollider2D", "size": [4, 4],
      "isTrigger": true}]},
    {"name": "0", "transform": {"position": [0, 1.26]}, "components": [{"type": "SpriteRenderer"},
      {"type": "BoxCollider2D", "isTrigger": true}, {"type": "Rigidbody2D", "bodyType": "Kinematic"},
      {"type": "TheMiddlePositonInParent", "isActive": true, "parent": "Shelf", "renderer": "0",
       "isResetOrderByFllowYWhenMoveMidle": true}]})"),
            "");
  Frames(2);
  auto& o = Get("0");
  o.transform.SetParent(&Get("Shelf").transform);
  auto* r = o.GetComponent<engine::SpriteRenderer>();
  o.GetComponent<TheMiddlePositonInParent>()->Up();
  // The release sets the order at once from the height: 1.26 * 20 = 25.2, cut to 25.
  EXPECT_EQ(r->sortingOrder, 25);
  int last = r->sortingOrder;
  // Equal values are allowed because cutting to a whole number can give the same order in two
  // frames, and the final step leaves the order alone.
  for (int i = 0; i < 14; ++i) {
    Frames(1);
    EXPECT_LE(r->sortingOrder, last);
    last = r->sortingOrder;
  }
  EXPECT_NEAR(o.transform.Position().y, 0.5, 1e-5);
  EXPECT_LT(r->sortingOrder, 25) << "the order follows the slide down";
  EXPECT_GT(r->sortingOrder, 10);  // the end step does not re-order to trunc(0.5 * 20)
}

TEST_F(WorldFixture, SetParentMovesBetweenItsThreeParents) {
  ASSERT_EQ(LoadObjects(R"(
    {"name": "Hand"}, {"name": "Start"},
    {"name": "Basket", "transform": {"position": [3, 0]}, "components": [{"type": "BoxCollider2D", "size": [2, 2],
      "isTrigger": true}]},
    {"name": "0", "components": [{"type": "BoxCollider2D", "isTrigger": true}, {"type": "Rigidbody2D",
      "bodyType": "Kinematic"}, {"type": "SetParent", "isActive": true, "parentTemp": "Hand",
      "parentTarget": "Basket", "parentStart": "Start", "parent": "Basket"}]})"),
            "");
  Frames(1);
  auto& o = Get("0");
  auto* s = o.GetComponent<SetParent>();
  s->Down();
  EXPECT_EQ(o.transform.Parent(), &Get("Hand").transform);
  // The object is still at the origin and the basket begins at x = 2, so this release counts as a
  // miss and goes to parentStart.
  s->Up();
  EXPECT_EQ(o.transform.Parent(), &Get("Start").transform);
  s->Down();
  o.transform.SetPosition({3, 0, 0});
  // Without these frames the overlap with the basket would not be reported yet, and the release
  // would have nothing to land in.
  Frames(2);
  s->Up();
  EXPECT_EQ(o.transform.Parent(), &Get("Basket").transform);
}

// One drop onto the stack. mine is the dropped object's name, which the check reads as a number,
// and undone tells whether the release must send it back.
struct OrderCase {
  friend void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  const char* last;  // the container's last child at the press: "" for none, "self" for the object itself
  const char* mine;
  bool undone;
};

class CheckValidityTest : public WorldFixture, public testing::WithParamInterface<OrderCase> {};

TEST_P(CheckValidityTest, UndoesOutOfOrderDropsOnly) {
  const OrderCase& c = GetParam();
  ASSERT_EQ(LoadObjects(std::string(R"(
    {"name": "Stack", "components": [{"type": "BoxCollider2D", "size": [2, 2], "isTrigger": true}]},
    {"name": ")") + c.mine + R"(", "transform": {"position": [5, 0], "rotation": 30}, "components": [
      {"type": "BoxCollider2D", "isTrigger": true}, {"type": "Rigidbody2D", "bodyType": "Kinematic"},
      {"type": "CheckValidity", "isActive": true, "parent": "Stack", "collider2D": "Stack"}]})"),
            "");
  Frames(1);
  auto& o = Get(c.mine);
  // Sets the stack's top before the press. The stack is at the origin, so the object's coordinates
  // read the same as its child or outside it.
  if (std::string(c.last) == "self")
    o.transform.SetParent(&Get("Stack").transform);
  else if (*c.last)
    world.CreateObject(c.last, &Get("Stack").transform);
  engine::LogCapture quiet;
  auto* check = o.GetComponent<CheckValidity>();
  check->Down();
  o.transform.SetPosition({0, 0, 0});
  o.transform.SetRotation(0);
  Frames(2);
  check->Up();
  // An undone drop returns to x = 5, where the press found it; an accepted one stays at 0.
  EXPECT_EQ(o.transform.Position().x, c.undone ? 5 : 0);
}

// The rows fit a stack built downward from 6, each number resting on the one above it: 5 may go on
// 6, but 4 may not. A top whose name is no number, such as Lid, blocks nothing.
INSTANTIATE_TEST_SUITE_P(Table, CheckValidityTest,
                         testing::Values(OrderCase{"SixIntoEmpty", "", "6", false},
                                         OrderCase{"FiveIntoEmpty", "", "5", true},
                                         OrderCase{"FiveOnSix", "6", "5", false},
                                         OrderCase{"FourOnSix", "6", "4", true},
                                         OrderCase{"SelfOnTop", "self", "4", true},
                                         OrderCase{"UnnumberedTop", "Lid", "4", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// A placement behaviour earlier in the dispatch order moves a dropped object into the container and
// starts its slide to the middle; an out-of-order drop must still end outside, where it was pressed.
using CheckValidityDropTest = WorldFixture;

TEST_F(CheckValidityDropTest, UndoesTheParentAndTheSlideOfAWronglyOrderedDrop) {
  ASSERT_EQ(LoadObjects(R"(
    {"name": "Table"},
    {"name": "Stack", "components": [{"type": "BoxCollider2D", "size": [2, 2], "isTrigger": true}]},
    {"name": "4", "transform": {"position": [5, 0], "rotation": 30}, "components": [
      {"type": "BoxCollider2D", "isTrigger": true}, {"type": "Rigidbody2D", "bodyType": "Kinematic"},
      {"type": "SetChildPositonInParent", "parent": "Stack", "tfObject": "Table", "isCheckSetParent": true},
      {"type": "TheMiddlePositonInParent", "parent": "Stack"},
      {"type": "CheckValidity", "parent": "Stack", "collider2D": "Stack"}]})"),
            "");
  Frames(1);
  engine::SceneObject& o = Get("4");
  o.transform.SetParent(&Get("Table").transform);
  auto* place = o.GetComponent<SetChildPositonInParent>();
  auto* middle = o.GetComponent<TheMiddlePositonInParent>();
  auto* check = o.GetComponent<CheckValidity>();
  engine::LogCapture quiet;
  // The behaviours are called in the same order for press and release, with the check last, so its
  // undo comes after the parent change and the slide have begun.
  place->Down();
  check->Down();
  o.transform.SetPosition({0.6f, 0.4f, 0});
  Frames(2);  // the overlap with the stack is reported
  place->Up();
  middle->Up();
  check->Up();  // "4" on an empty stack: out of order
  // Half a second gives a slide that was still running time to pull the object back toward the
  // stack, so the checks below would catch it.
  Frames(30);
  EXPECT_EQ(o.transform.Parent(), &Get("Table").transform);
  EXPECT_EQ(Get("Stack").transform.ChildCount(), 0);
  EXPECT_NEAR(o.transform.Position().x, 5, 1e-4);
  EXPECT_NEAR(o.transform.Position().y, 0, 1e-4);
  EXPECT_NEAR(o.transform.Rotation(), 30, 1e-3);
}

}  // namespace
