// The playground scene, driven by a scripted pointer as the headless runner drives it.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "fixture.h"

namespace {

// Runs the real scene, which routes presses itself, so the tests push only pointer events and call
// no handler. The Screen helpers take pixels, unlike the world units of Down, Move and Up in the
// base.
struct PlaygroundTest : WorldFixture {
  engine::LogCapture log;
  void SetUp() override {
    ASSERT_EQ(world.LoadSceneNow("playground"), "");
    Frames(2);
  }
  void ScreenDown(float x, float y) { world.Input().Push({engine::PointerEvent::Kind::Down, {x, y}}); }
  void ScreenMove(float x, float y) { world.Input().Push({engine::PointerEvent::Kind::Move, {x, y}}); }
  void ScreenUp(float x, float y) { world.Input().Push({engine::PointerEvent::Kind::Up, {x, y}}); }
  // Press, ten moves and release each get a frame of their own, so the scene sees a held pointer
  // travelling and not a jump.
  void Drag(engine::Vec2 from, engine::Vec2 to) {
    ScreenDown(from.x, from.y);
    Frames(1);
    for (int i = 1; i <= 10; ++i) {
      ScreenMove(from.x + (to.x - from.x) * i / 10, from.y + (to.y - from.y) * i / 10);
      Frames(1);
    }
    ScreenUp(to.x, to.y);
    Frames(1);
  }
};

TEST_F(PlaygroundTest, PaperDraggedIntoTheBoxLandsInItsMiddleWithTheCorrectSound) {
  // On this screen the pixels are world (-4, 0) and (4, 0), from the paper to the box.
  Drag({352, 360}, {928, 360});
  Frames(30);  // 0.5 s
  engine::SceneObject& paper = Get("0");
  EXPECT_EQ(paper.transform.Parent(), &Get("Box").transform);
  EXPECT_NEAR(paper.transform.Position().x, 4, 0.01);
  EXPECT_NEAR(paper.transform.Position().y, 0, 0.01);
  EXPECT_NEAR(paper.transform.Rotation(), 0, 0.01);
  EXPECT_NEAR(paper.transform.LocalScale().x, 1, 1e-5);
  EXPECT_EQ(log.Count("sound correct"), 1);
}

TEST_F(PlaygroundTest, ACoveredBookCannotBePickedUntilTheBookOnTopIsMovedAway) {
  EXPECT_EQ(world.Find("2"), nullptr);  // "1" lies on it
  // A covered book goes by the name "block", so the reference is taken now; once uncovered it is
  // renamed and this lookup would fail.
  engine::SceneObject& lower = Get("block");
  engine::Vec3 before = lower.transform.Position();
  engine::Vec2 onLowerOnly = Screen(-2.9f, 1.75f);
  Drag(onLowerOnly, Screen(0, 0));
  EXPECT_EQ(lower.transform.Position(), before);

  Drag(Screen(-4.4f, 2.9f), Screen(-1, -1));  // the red book goes away
  Frames(2);
  EXPECT_EQ(lower.Name(), "2");
  // The pointer travels by (1, -1), and the book must move by exactly that much.
  Drag(onLowerOnly, Screen(-1.9f, 0.75f));
  EXPECT_NEAR(lower.transform.Position().x, before.x + 1, 0.01);
  EXPECT_NEAR(lower.transform.Position().y, before.y - 1, 0.01);
}

TEST_F(PlaygroundTest, GroupCompletionIsLoggedWhenTheBoxHoldsTheGroup) {
  Drag({352, 360}, {928, 360});
  Frames(20);
  // The upper book has to go first, since the lower one cannot be picked while covered. Two of the
  // three objects are then in the box, which is not yet complete.
  Drag(Screen(-4.4f, 2.9f), Screen(4, 0.3f));
  Frames(20);
  EXPECT_FALSE(log.Contains("complete"));
  Drag(Screen(-2.9f, 1.75f), Screen(4, -0.3f));
  Frames(20);
  EXPECT_EQ(Get("Box").transform.ChildCount(), 3);
  EXPECT_EQ(log.Count("the box group is complete"), 1);
  Frames(40);  // the box's bounce: its animation events play two sounds and stop its animator
  EXPECT_EQ(log.Count("sound temGroupEffect"), 1);
  EXPECT_EQ(log.Count("sound win"), 1);
  EXPECT_FALSE(Get("Box").GetComponent<engine::Animator>()->Enabled());
}

}  // namespace
