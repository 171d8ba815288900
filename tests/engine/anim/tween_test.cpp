/*
 * Moves one box with tweens and checks it against positions worked out from the easing curves. The
 * tests step the shared world by fixed frame times, and the handles tell whether a move is still
 * running. They also cover what happens around a move: completion, overlapping moves, destroyed
 * objects, killing and a stopped clock.
 */
#include <gtest/gtest.h>

#include "engine/anim/tween.h"
#include "tests/engine/anim/anim_fixture.h"

namespace {

using engine::Ease;
using engine::Tween;
using engine::Vec3;

// The base SetUp() has to run first, because it makes the world that the box is created in. The
// box starts at y 10, which the expected values below count from.
struct TweenTest : animtest::AnimWorld {
  engine::SceneObject* box = nullptr;
  void SetUp() override {
    AnimWorld::SetUp();
    box = &world->CreateObject("Box");
    box->transform.SetPosition({0, 10, 0});
  }
};

// The way is 16 units long. Half-way in time the curve gives 1 - 0.5 x 0.5 = 0.75, and at 0.75 s
// it gives 1 - 0.25 x 0.25 = 0.9375.
TEST_F(TweenTest, QuadraticEaseOutIsAtThreeQuartersOfTheWayAtHalfTime) {
  engine::TweenHandle t = Tween::Move(*box, {0, -6, 0}, 1.0f);  // the default easing
  Frames(4, 0.125f);
  EXPECT_TRUE(t.IsPlaying());
  EXPECT_NEAR(t.Progress(), 0.5f, 1e-6f);
  EXPECT_NEAR(box->transform.Position().y, 10 - 16 * 0.75f, 1e-4f);
  Frames(2, 0.125f);
  EXPECT_NEAR(box->transform.Position().y, 10 - 16 * (1 - 0.25f * 0.25f), 1e-4f);
}

// The table holds values worked out by hand, such as 1 - 0.5^3 = 0.875 for CubicOut and 2 x 0.25^2
// = 0.125 for QuadInOut.
TEST_F(TweenTest, EasingsFollowTheirCurves) {
  struct {
    Ease ease;
    float at;
    float want;
  } table[] = {{Ease::Linear, 0.5f, 0.5f}, {Ease::QuadOut, 0.25f, 1 - 0.75f * 0.75f}, {Ease::QuadIn, 0.5f, 0.25f},
               {Ease::QuadInOut, 0.25f, 0.125f}, {Ease::CubicOut, 0.5f, 0.875f}};
  for (auto& row : table) EXPECT_NEAR(Tween::Evaluate(row.ease, row.at), row.want, 1e-5f);
  // Some of these curves overshoot or bounce on the way, but each must start at 0 and finish at 1,
  // or a move would jump at its ends.
  for (Ease e : {Ease::Linear, Ease::QuadOut, Ease::BackOut, Ease::ElasticOut, Ease::BounceOut}) {
    EXPECT_NEAR(Tween::Evaluate(e, 0), 0, 1e-5f);
    EXPECT_NEAR(Tween::Evaluate(e, 1), 1, 1e-5f);
  }
}

TEST_F(TweenTest, EndsExactlyOnTheTargetAndCallsBackOnce) {
  int done = 0;
  Tween::Move(*box, {3.25f, 1.5f, 2}, 0.3f, Ease::Linear).OnComplete([&] { ++done; });
  Frames(2, 0.1f);
  EXPECT_EQ(done, 0);
  Frames(1, 0.1f);  // the clock passes 0.3 s in this frame
  EXPECT_EQ(done, 1);
  // Compared without tolerance: the last write is the target itself, not a value interpolated
  // close to it.
  EXPECT_EQ(box->transform.Position(), (Vec3{3.25f, 1.5f, 2}));
  Frames(3, 0.1f);
  EXPECT_EQ(done, 1);
}

// The system's pass is called by hand to play the rest of the frame in which the move was made.
// Counting that 0.1 s would put the box half-way at once.
TEST_F(TweenTest, AMoveMadeDuringAFrameCountsFromThatFramesClock) {
  Frames(3, 0.1f);
  engine::TweenHandle t = Tween::Move(*box, {10, 10, 0}, 0.2f, Ease::Linear);
  world->GetSystem<engine::TweenSystem>().AfterRoutines(0.1f);  // the pass of the frame it was made in
  EXPECT_EQ(box->transform.Position().x, 0);
  Frames(1, 0.1f);
  EXPECT_NEAR(box->transform.Position().x, 5, 1e-4f);
  Frames(1, 0.1f);
  EXPECT_FALSE(t.IsPlaying());
  EXPECT_EQ(box->transform.Position().x, 10);
}

// The fall has brought the box to y 5 when the slide starts from there. Both write the whole
// position each frame; x is 4 after half of the slide only because the slide writes after the
// fall, which holds x at 0.
TEST_F(TweenTest, SeveralMovesRunOnOneObjectAndTheLastStartedWritesLast) {
  engine::TweenHandle fall = Tween::Move(*box, {0, 0, 0}, 1.0f, Ease::Linear);
  Frames(2, 0.25f);
  engine::TweenHandle slide = Tween::Move(*box, {8, 5, 0}, 0.5f, Ease::Linear);
  Frames(1, 0.25f);
  EXPECT_TRUE(fall.IsPlaying());
  EXPECT_TRUE(slide.IsPlaying());
  EXPECT_NEAR(box->transform.Position().x, 4, 1e-4f);
  Frames(1, 0.25f);  // both end in this frame: the slide, started later, has the last word
  EXPECT_FALSE(fall.IsPlaying());
  EXPECT_EQ(box->transform.Position(), (Vec3{8, 5, 0}));
}

TEST_F(TweenTest, ADestroyedObjectEndsItsMovesAndKillStopsOne) {
  int done = 0;
  engine::TweenHandle t = Tween::Move(*box, {5, 5, 0}, 1.0f).OnComplete([&] { ++done; });
  engine::SceneObject& other = world->CreateObject("Other");
  engine::TweenHandle k = Tween::Move(other, {5, 5, 0}, 1.0f).OnComplete([&] { ++done; });
  Frames(1, 0.1f);
  world->Destroy(*box);
  k.Kill();
  // Two seconds, twice the length of either move, so a callback that was still pending would have
  // run by now.
  Frames(20, 0.1f);
  EXPECT_FALSE(t.IsPlaying());
  EXPECT_FALSE(k.IsPlaying());
  EXPECT_EQ(done, 0);
  EXPECT_EQ(world->GetSystem<engine::TweenSystem>().PlayingCount(), 0);
  // A killed move leaves its object where it was and does not jump to the target.
  EXPECT_NE(other.transform.Position(), (Vec3{5, 5, 0}));
}

// The half second played before the stop and the half second after it add up to the whole move;
// the ten frames between count for nothing.
TEST_F(TweenTest, StandsStillWhileTheTimeScaleIsZero) {
  Tween::Move(*box, {0, 0, 0}, 1.0f, Ease::Linear);
  Frames(2, 0.25f);
  world->GetTime().timeScale = 0;
  Frames(10, 0.25f);
  EXPECT_NEAR(box->transform.Position().y, 5, 1e-4f);
  world->GetTime().timeScale = 1;
  Frames(2, 0.25f);
  EXPECT_NEAR(box->transform.Position().y, 0, 1e-4f);
}

}  // namespace
