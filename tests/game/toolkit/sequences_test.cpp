#include <gtest/gtest.h>

#include "fixture.h"
#include "game/toolkit/sequences.h"

namespace {

class Owner : public engine::Component {};

TEST(ShortArcTest, TurnsAlongTheShorterWay) {
  struct Case {
    float from, to, arc;
  };
  for (Case c : {Case{350, 0, 10}, Case{350, 15, 25}, Case{10, 0, -10}, Case{0, 180, 180}, Case{90, 0, -90},
                 Case{0, 0, 0}, Case{270, 90, 180}})
    EXPECT_NEAR(ShortArc(c.from, c.to), c.arc, 1e-4) << c.from << " -> " << c.to;
}

// Values written at known frames: a 0.2 s slide from x 0 to 1 at 60 frames a second, the first step
// inside the call that starts it.
struct SequenceTest : WorldFixture {
  engine::SceneObject& o = world.CreateObject("o");
  Owner& owner = o.AddComponent<Owner>();
};

TEST_F(SequenceTest, SlideWritesOncePerFrameAndEndsExactlyOnTarget) {
  Frames(1);
  owner.StartRoutine(SlideLocal(world, o.transform, {0, 0, 0}, {1, 0, 0}, 0.2f));
  EXPECT_FLOAT_EQ(o.transform.LocalPosition().x, 0);  // first step at once, e = 0
  Frames(6);                                            // e = 0.1
  EXPECT_NEAR(o.transform.LocalPosition().x, 0.5, 1e-3);
  Frames(5);  // e = 0.1833
  EXPECT_LT(o.transform.LocalPosition().x, 1);
  Frames(2);  // past 0.2: the last step writes the target exactly
  EXPECT_EQ(o.transform.LocalPosition().x, 1);
  EXPECT_EQ(world.Routines().RunningCount(), 0);
}

TEST_F(SequenceTest, TurnInBetweenStepsAndFinalLocalRotation) {
  auto& parent = world.CreateObject("parent");
  parent.transform.SetLocalRotation(90);
  o.transform.SetParent(&parent.transform);
  o.transform.SetRotation(350);  // world
  owner.StartRoutine(TurnZ(world, o.transform, 350, 15, 0.2f, true));
  Frames(6);  // halfway along the 25-degree arc, in world rotation
  EXPECT_NEAR(o.transform.Rotation(), 2.5, 0.1);
  Frames(7);
  EXPECT_NEAR(o.transform.LocalRotation(), 15, 1e-4);  // the last step is local
  EXPECT_NEAR(o.transform.Rotation(), 105, 1e-3);
}

TEST_F(SequenceTest, ResizeStartsOneFrameLater) {
  owner.StartRoutine(ResizeUniform(world, o.transform, 1, 1.2f, 0.2f));
  EXPECT_FLOAT_EQ(o.transform.LocalScale().x, 1);
  o.transform.SetLocalScale({5, 5, 5});
  Frames(1);  // second step: t0 taken, e = 0 -> start value
  EXPECT_FLOAT_EQ(o.transform.LocalScale().x, 1);
  Frames(6);
  EXPECT_NEAR(o.transform.LocalScale().x, 1.1, 1e-3);
  Frames(7);
  EXPECT_FLOAT_EQ(o.transform.LocalScale().x, 1.2f);
}

TEST_F(SequenceTest, TwoSlidesRunSideBySideAndTheLaterStartedWritesLast) {
  int longSteps = 0, shortSteps = 0;
  owner.StartRoutine(SlideLocal(world, o.transform, {0, 0, 0}, {1, 0, 0}, 0.5f, [&](bool) { ++longSteps; }));
  Frames(3);
  owner.StartRoutine(SlideLocal(world, o.transform, {0, 0, 0}, {0, 2, 0}, 0.1f, [&](bool) { ++shortSteps; }));
  EXPECT_EQ(world.Routines().RunningCount(), 2);
  Frames(2);
  // Both step in every frame (each its first step at once); the one started later steps after the
  // other, so its position is what stays.
  EXPECT_EQ(longSteps, 1 + 3 + 2);
  EXPECT_EQ(shortSteps, 1 + 2);
  EXPECT_EQ(o.transform.LocalPosition().x, 0);
  EXPECT_GT(o.transform.LocalPosition().y, 0);
  EXPECT_LT(o.transform.LocalPosition().y, 2);
  Frames(8);
  EXPECT_EQ(world.Routines().RunningCount(), 1);  // the short one ended; the long one goes on
  Frames(30);
  EXPECT_EQ(o.transform.LocalPosition(), (engine::Vec3{1, 0, 0}));
}

}  // namespace
