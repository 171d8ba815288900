// How far a clip has played: game time x the animator's speed x the state's speed, and a clip that does
// not loop writes its last pose once and then leaves the object alone.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "tests/engine/anim/anim_fixture.h"

namespace {

// One state, a 1 s clip sliding the object from x 0 to 10, with no way out of it.
std::string Slide(float animatorSpeed, float stateSpeed, bool loop = false) {
  return R"({"objects": [{"name": "Slider", "components": [{"type": "Animator", "speed": )" +
         std::to_string(animatorSpeed) + R"(, "controller": {"states": [{"name": "Slide", "speed": )" +
         std::to_string(stateSpeed) + R"(, "clip": {"loop": )" + (loop ? "true" : "false") +
         R"(, "curves": [{"property": "position", "keys": [{"time": 0, "value": [0, 0]}, {"time": 1, "value": [10, 0]}]}]}}]}}]}]})";
}

struct Speeds {
  const char* name;
  float animator, state;
  float x;  // after 0.25 s of game time
  friend void PrintTo(const Speeds& s, std::ostream* os) { *os << s.name; }
};

class ClipSpeed : public animtest::AnimWorld, public testing::WithParamInterface<Speeds> {};

TEST_P(ClipSpeed, TheClipPlaysAtTheProductOfBothSpeeds) {
  ASSERT_EQ(Load(Slide(GetParam().animator, GetParam().state)), "");
  Frames(2, 0.125f);
  EXPECT_NEAR(Get("Slider").transform.Position().x, GetParam().x, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Table, ClipSpeed,
                         testing::Values(Speeds{"BothOne", 1, 1, 2.5f}, Speeds{"StateTwice", 1, 2, 5},
                                         Speeds{"StateHalf", 1, 0.5f, 1.25f}, Speeds{"AnimatorTwiceStateHalf", 2, 0.5f, 2.5f},
                                         Speeds{"StateZeroHolds", 1, 0, 0}, Speeds{"PastTheEndStopsAtTheLastKey", 1, 8, 10}),
                         [](const testing::TestParamInfo<Speeds>& info) { return std::string(info.param.name); });

using ClipEnd = animtest::AnimWorld;

TEST_F(ClipEnd, ANonLoopingClipWritesItsLastPoseOnceAndThenLeavesTheObjectAlone) {
  ASSERT_EQ(Load(Slide(1, 1)), "");
  Frames(3, 0.3f);  // 0.9 s
  EXPECT_NEAR(Get("Slider").transform.Position().x, 9, 1e-4f);
  Frames(1, 0.3f);  // 1.2 s: a frame that steps past the end still ends exactly on the last key
  EXPECT_EQ(Get("Slider").transform.Position().x, 10);
  Get("Slider").transform.SetPosition({3, 1, 0});  // game code takes over
  Frames(5, 0.3f);
  EXPECT_EQ(Get("Slider").transform.Position(), (engine::Vec3{3, 1, 0}));
}

TEST_F(ClipEnd, ALoopingClipGoesOnWritingItsPose) {
  ASSERT_EQ(Load(Slide(1, 1, true)), "");
  Frames(4, 0.3f);  // 1.2 s: 0.2 s into the second loop
  EXPECT_NEAR(Get("Slider").transform.Position().x, 2, 1e-3f);
  Get("Slider").transform.SetPosition({3, 1, 0});
  Frames(1, 0.3f);
  EXPECT_NEAR(Get("Slider").transform.Position().x, 5, 1e-3f);
}

}  // namespace
