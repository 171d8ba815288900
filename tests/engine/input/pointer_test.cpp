// The primary pointer's frame states: press, hold and release each in exactly one frame, a press and a
// release of one frame kept apart, repeated presses and stray releases dropped.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/input/pointer.h"

namespace {

using Kind = engine::PointerEvent::Kind;

struct Case {
  const char* name;
  std::vector<std::vector<engine::PointerEvent>> arrivals;  // the events arriving before each frame
  std::vector<std::string> frames;                           // each frame's state: pressed/held/released, x
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

std::string Describe(const engine::PointerState& s) {
  std::string out;
  out += s.pressed ? 'P' : '-';
  out += s.held ? 'H' : '-';
  out += s.released ? 'R' : '-';
  out += s.known ? " " + std::to_string(static_cast<int>(s.position.x)) : " ?";
  return out;
}

engine::PointerEvent E(Kind kind, float x) { return {kind, {x, 0}}; }

class PointerFrames : public testing::TestWithParam<Case> {};

TEST_P(PointerFrames, EachTransitionIsSeenInExactlyOneFrame) {
  const Case& c = GetParam();
  engine::PointerInput input;
  std::vector<std::string> seen;
  for (std::size_t f = 0; f < c.frames.size(); ++f) {
    if (f < c.arrivals.size())
      for (const auto& e : c.arrivals[f]) input.Push(e);
    input.BeginFrame();
    seen.push_back(Describe(input.State()));
  }
  EXPECT_EQ(seen, c.frames);
  EXPECT_FALSE(input.HasPending());
}

INSTANTIATE_TEST_SUITE_P(
    Pointer, PointerFrames,
    testing::Values(
        Case{"PressAndReleaseInOneFrameAreKeptApart",
             {{E(Kind::Down, 10), E(Kind::Up, 20)}},
             {"PH- 10", "--R 20", "--- 20"}},
        Case{"MovesWhileHeldOnlyMoveThePosition",
             {{E(Kind::Down, 1)}, {E(Kind::Move, 2), E(Kind::Move, 3)}, {E(Kind::Up, 4)}},
             {"PH- 1", "-H- 3", "--R 4"}},
        Case{"ASecondPressWithoutAReleaseIsDropped",
             {{E(Kind::Down, 1), E(Kind::Down, 2)}, {}, {E(Kind::Up, 3)}},
             {"PH- 1", "-H- 1", "--R 3"}},
        Case{"AReleaseWithoutAPressIsDropped", {{E(Kind::Up, 5), E(Kind::Move, 6)}}, {"--- 6"}},
        Case{"TwoTapsInOneFrameTakeFourFrames",
             {{E(Kind::Down, 1), E(Kind::Up, 2), E(Kind::Down, 3), E(Kind::Up, 4)}},
             {"PH- 1", "--R 2", "PH- 3", "--R 4", "--- 4"}},
        Case{"NothingKnownBeforeTheFirstEvent", {{}, {E(Kind::Move, 7)}}, {"--- ?", "--- 7"}}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// A claim made in the frame of a press hides the whole gesture from Unclaimed() and from nothing else;
// only a press can be claimed, and the first claim stands.
TEST(PointerClaims, ACoversItsGestureUntilTheFrameAfterTheRelease) {
  engine::PointerInput input;
  std::vector<std::string> all, unclaimed;
  auto frame = [&](std::vector<engine::PointerEvent> events, std::optional<engine::PressOwner> claim = {}) {
    for (const auto& e : events) input.Push(e);
    input.BeginFrame();
    if (claim) input.Claim(*claim);
    all.push_back(Describe(input.State()));
    unclaimed.push_back(Describe(input.Unclaimed()));
  };
  frame({E(Kind::Down, 1)}, engine::PressOwner::Overlay);
  input.Claim(engine::PressOwner::Interface);  // too late: the ad has it
  EXPECT_EQ(input.State().owner, engine::PressOwner::Overlay);
  frame({E(Kind::Move, 2)}, engine::PressOwner::Interface);  // a hold cannot be claimed
  frame({E(Kind::Up, 3)});
  frame({E(Kind::Down, 4)});  // the next gesture is nobody's
  frame({}, engine::PressOwner::Interface);
  EXPECT_EQ(all, (std::vector<std::string>{"PH- 1", "-H- 2", "--R 3", "PH- 4", "-H- 4"}));
  EXPECT_EQ(unclaimed, (std::vector<std::string>{"--- 1", "--- 2", "--- 3", "PH- 4", "-H- 4"}));
}

}  // namespace
