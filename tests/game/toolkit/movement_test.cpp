/*
 * Checks two ways of holding an object in place: a limit that clamps its pivot into the view or a
 * box, and dragging with a grab offset, a single axis or a movement lock. The limit tests set a
 * position, run a frame and read the clamped result. The drag tests push a pointer event, run a
 * frame so the world takes it in, and only then call the Actions handler, because their scene has
 * nothing that routes presses to it.
 */
#include <gtest/gtest.h>

#include "fixture.h"
#include "game/toolkit/limited_range_of_movement.h"
#include "game/toolkit/move_gameobject.h"
#include "game/toolkit/object_behavior.h"

namespace {

// A view of half-width 8 and half-height 5 (camera size 5 on a 16:10 screen).
struct LimitCase {
  friend void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  float paddingLeft, paddingRight;
  engine::Vec3 start;
  engine::Vec3 expected;
};

class ScreenLimitTest : public WorldFixture, public testing::WithParamInterface<LimitCase> {};

TEST_P(ScreenLimitTest, ClampsThePivotIntoTheViewLessTheMargins) {
  const LimitCase& c = GetParam();
  // The size is set before the load because the half extents are checked before any frame has run:
  // 5 * 1600 / 1000 = 8 wide and 5 high.
  world.GetSystem<engine::RenderSystem>().SetScreenSize({1600, 1000});
  ASSERT_EQ(LoadObjects(R"({"name": "o", "components": [{"type": "LimitedRangeOfMovement", "isActive": true,
    "paddingLeft": )" + std::to_string(c.paddingLeft) + R"(, "paddingRight": )" + std::to_string(c.paddingRight) +
                        "}]}"),
            "");
  auto& o = Get("o");
  auto* limit = o.GetComponent<LimitedRangeOfMovement>();
  EXPECT_FLOAT_EQ(limit->wdiv2, 8);
  EXPECT_FLOAT_EQ(limit->hdiv2, 5);
  // With margins of 2 the right edge is 8 - 2 = 6, so x = 9 becomes 6, and z is set to 0 as well.
  // The lower edge is -5 + 2 = -3.
  o.transform.SetPosition(c.start);
  Frames(1);
  EXPECT_EQ(o.transform.Position(), c.expected);
}

// The margins work crosswise, which the last two rows pin down: with paddingLeft 3 and
// paddingRight 1 the left edge is -8 + 1 = -7 and the right edge 8 - 3 = 5.
INSTANTIATE_TEST_SUITE_P(Table, ScreenLimitTest,
                         testing::Values(LimitCase{"RightEdge", 2, 2, {9, 0, 4}, {6, 0, 0}},
                                         LimitCase{"BottomLeft", 2, 2, {-9, -9, 0}, {-6, -3, 0}},
                                         LimitCase{"Inside", 2, 2, {1, 2, 0}, {1, 2, 0}},
                                         LimitCase{"LeftMarginFromPaddingRight", 3, 1, {-9, 0, 0}, {-7, 0, 0}},
                                         LimitCase{"RightMarginFromPaddingLeft", 3, 1, {9, 0, 0}, {5, 0, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The per-frame limit skips an object that has not moved since it was clamped; whatever moves it (its own
// transform, a parent, a change of margin) is clamped in the same frame.
TEST_F(WorldFixture, ScreenLimitClampsInTheFrameAfterAnyMoveOfTheObjectOrItsParent) {
  world.GetSystem<engine::RenderSystem>().SetScreenSize({1600, 1000});
  ASSERT_EQ(LoadObjects(R"(
    {"name": "Holder", "children": [
      {"name": "o", "components": [{"type": "LimitedRangeOfMovement", "isActive": true}]}]})"),
            "");
  auto& o = Get("o");
  auto& holder = Get("Holder");
  // Lets the object come to rest under the limit first, so the moves below also test that a
  // resting object is noticed again.
  Frames(2);
  o.transform.SetPosition({9, 0, 0});
  Frames(1);
  EXPECT_EQ(o.transform.Position(), (engine::Vec3{6, 0, 0}));
  // The local position stays 6 while the parent adds 3, so the world position becomes 9 although
  // the object's own transform was not touched.
  holder.transform.SetPosition({3, 0, 0});  // carries the object out of the view
  Frames(1);
  EXPECT_EQ(o.transform.Position(), (engine::Vec3{6, 0, 0}));
  // Only the margin changes here, and the right edge moves to 8 - 4 = 4.
  o.GetComponent<LimitedRangeOfMovement>()->paddingLeft = 4;
  Frames(1);
  EXPECT_EQ(o.transform.Position(), (engine::Vec3{4, 0, 0}));
  o.transform.SetParent(nullptr);
  holder.transform.SetPosition({0, 0, 0});
  o.transform.SetPosition({-9, -9, 0});
  Frames(1);
  EXPECT_EQ(o.transform.Position(), (engine::Vec3{-6, -3, 0}));
}

TEST_F(WorldFixture, BoxLimitClampsAllThreeAxesAndADisabledColliderStopsThePerFrameLimit) {
  ASSERT_EQ(LoadObjects(R"(
    {"name": "Area", "transform": {"position": [1, 1]}, "components": [{"type": "BoxCollider2D", "size": [2, 2]}]},
    {"name": "o", "components": [{"type": "BoxCollider2D"},
      {"type": "LimitedRangeOfMovement", "isActive": true, "boxParent": "Area", "myCollider": "o"}]})"),
            "");
  auto& o = Get("o");
  // The area spans 0 to 2 on both axes, so x = 5 becomes 2 and y = 1 stays. The pivot may reach
  // the very edge: the object's own size is not taken off.
  o.transform.SetPosition({5, 1, 3});
  Frames(1);
  EXPECT_EQ(o.transform.Position(), (engine::Vec3{2, 1, 0}));  // the box has no depth: z clamps to 0
  o.GetComponent<engine::Collider2D>()->SetEnabled(false);
  o.transform.SetPosition({5, 1, 0});
  Frames(1);
  EXPECT_EQ(o.transform.Position().x, 5);
  o.GetComponent<LimitedRangeOfMovement>()->Drag();  // a drag still limits
  EXPECT_EQ(o.transform.Position().x, 2);
}

struct DragTest : WorldFixture {
  // Loads the draggable "0" centred on the lock area, with the given JSON fields added to its
  // MoveGameobject. It must run before Gesture, which uses the actions pointer set here.
  void Load(const std::string& move) {
    ASSERT_EQ(LoadObjects(R"(
      {"name": "Lock", "transform": {"position": [-2, 0]}, "components": [
        {"type": "BoxCollider2D", "size": [2, 2], "isTrigger": true}]},
      {"name": "0", "transform": {"position": [-2, 0]}, "components": [{"type": "SpriteRenderer", "sortingOrder": 7},
        {"type": "BoxCollider2D", "size": [1, 1], "isTrigger": true}, {"type": "Rigidbody2D", "bodyType": "Kinematic"},
        {"type": "Actions"}, {"type": "MoveGameobject", )" + move + "}]}"),
              "");
    Frames(1);
    actions = Get("0").GetComponent<Actions>();
  }
  Actions* actions = nullptr;
  // One gesture through the dispatcher: press at `from`, hold while moving to `to`, release there.
  void Gesture(engine::Vec2 from, engine::Vec2 to, int steps = 10) {
    Down(from.x, from.y);
    Frames(1);
    actions->MouseDown();
    for (int i = 1; i <= steps; ++i) {
      Move(from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps);
      Frames(1);
      actions->MouseDrag();
    }
    Up(to.x, to.y);
    Frames(1);
    actions->MouseUp();
  }
};

TEST_F(DragTest, KeepsTheGrabOffsetAndLiftsWhileHeld) {
  Load(R"("isShowsUpOnTopWhenMoving": true)");
  auto* renderer = Get("0").GetComponent<engine::SpriteRenderer>();
  // The press is 0.2 right of and 0.3 above the pivot. That offset is kept, so the pointer at
  // (1.2, -0.7) puts the object at (1, -1) and not under the pointer.
  Down(-1.8f, 0.3f);
  Frames(1);
  actions->MouseDown();
  EXPECT_EQ(renderer->sortingOrder, 10000);
  Move(1.2f, -0.7f);
  Frames(1);
  actions->MouseDrag();
  EXPECT_NEAR(Get("0").transform.Position().x, 1, 1e-4);
  EXPECT_NEAR(Get("0").transform.Position().y, -1, 1e-4);
  // No Up event is pushed: the handler alone puts the saved order 7 back.
  actions->MouseUp();
  EXPECT_EQ(renderer->sortingOrder, 7);
}

TEST_F(DragTest, OneAxisOnly) {
  Load(R"("moveHorizontally": false)");
  Gesture({-2, 0}, {3, 2});
  EXPECT_NEAR(Get("0").transform.Position().x, -2, 1e-5);
  EXPECT_NEAR(Get("0").transform.Position().y, 2, 1e-4);
}

TEST_F(DragTest, MovementLockFreezesWhereTheOverlapEnded) {
  Load(R"("isClockMovingWhenInParent": true, "parentLockMoving": "Lock")");
  // Thirty steps move 0.2 units a frame. The object's left edge passes -1 at x = -0.5, between the
  // steps at -0.6 and -0.4, which leaves room to freeze before 0. The default ten steps would move
  // 0.6 at a time and could overshoot that bound.
  Gesture({-2, 0}, {4, 0}, 30);
  float x = Get("0").transform.Position().x;
  EXPECT_GT(x, -1);  // left the lock area (its edge at -1, the object's at x - 0.5)
  EXPECT_LT(x, 0);   // and froze just past it
}

}  // namespace
