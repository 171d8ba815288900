#include <gtest/gtest.h>

#include "engine/core/world.h"

using engine::NextFrame;
using engine::Routine;
using engine::Seconds;
using engine::World;

namespace {

class Owner : public engine::Component {};

struct RoutineTest : testing::Test {
  World world;
  engine::SceneObject& object = world.CreateObject("owner");
  Owner& owner = object.AddComponent<Owner>();
  std::vector<std::string> log;

  // Advances `frames` frames of `dt` seconds; returns the frame number at which `flag` turned true (0: never).
  int FramesUntil(const bool& flag, int frames, double dt) {
    for (int i = 1; i <= frames; ++i) {
      world.Frame(dt);
      if (flag) return i;
    }
    return 0;
  }
};

Routine WaitThen(float seconds, bool& done) {
  co_await Seconds(seconds);
  done = true;
}

TEST_F(RoutineTest, WaitResumesInTheFirstFrameWhoseClockReachesItsEnd) {
  bool done = false;
  world.Frame(0.03);
  owner.StartRoutine(WaitThen(0.2f, done));
  // Started at 0.03: the wait ends at 0.23; frames end at 0.06, 0.09 ... 0.21, 0.24.
  EXPECT_EQ(FramesUntil(done, 20, 0.03), 7);
}

TEST_F(RoutineTest, WaitNeverEndsAtTimeScaleZero) {
  bool done = false;
  owner.StartRoutine(WaitThen(0.2f, done));
  world.GetTime().timeScale = 0;
  EXPECT_EQ(FramesUntil(done, 100, 0.05), 0);
  world.GetTime().timeScale = 1;
  EXPECT_GT(FramesUntil(done, 100, 0.05), 0);
}

Routine Steps(std::vector<std::string>& log) {
  log.push_back("first");
  co_await NextFrame();
  log.push_back("second");
  co_await NextFrame();
  log.push_back("third");
}

TEST_F(RoutineTest, FirstStepRunsAtOnceThenOneStepPerFrame) {
  owner.StartRoutine(Steps(log));
  EXPECT_EQ(log, std::vector<std::string>{"first"});
  world.Frame(1.0 / 60);
  EXPECT_EQ(log.size(), 2u);
  world.Frame(1.0 / 60);
  world.Frame(1.0 / 60);
  EXPECT_EQ(log.size(), 3u);
  EXPECT_EQ(world.Routines().RunningCount(), 0);
}

// A component that starts a sequence when the pointer is released, as an object's release handler does.
class ReleaseStarter : public engine::Component {
 public:
  std::vector<std::string>* log = nullptr;
  std::uint64_t startedFrame = 0, firstStepFrame = 0;
  void OnUpdate() override {
    if (!GetWorld().Input().State().released) return;
    startedFrame = GetWorld().GetTime().frameCount;
    StartRoutine(Step());
  }
  Routine Step() {
    firstStepFrame = GetWorld().GetTime().frameCount;
    co_await Seconds(1);
  }
};

TEST_F(RoutineTest, SequenceStartedInAReleaseRunsItsFirstStepInThatFrame) {
  auto& starter = object.AddComponent<ReleaseStarter>();
  world.Input().Push({engine::PointerEvent::Kind::Down, {10, 10}});
  world.Input().Push({engine::PointerEvent::Kind::Up, {10, 10}});
  world.Frame(1.0 / 60);  // press
  EXPECT_EQ(starter.startedFrame, 0u);
  world.Frame(1.0 / 60);  // release: kept apart from the press
  EXPECT_EQ(starter.startedFrame, 2u);
  EXPECT_EQ(starter.firstStepFrame, 2u);
}

TEST_F(RoutineTest, DeactivatingOrDestroyingTheOwnerDropsItsSequences) {
  bool a = false, b = false;
  owner.StartRoutine(WaitThen(0.1f, a));
  owner.StartRoutine(WaitThen(0.1f, b));  // several side by side
  EXPECT_EQ(world.Routines().RunningCount(), 2);
  object.SetActive(false);
  EXPECT_EQ(world.Routines().RunningCount(), 0);
  object.SetActive(true);
  FramesUntil(a, 20, 0.05);
  EXPECT_FALSE(a);
  EXPECT_FALSE(b);

  owner.StartRoutine(WaitThen(0.1f, a));
  world.Destroy(object);
  world.Frame(0.01);
  EXPECT_EQ(world.Routines().RunningCount(), 0);
}

TEST_F(RoutineTest, DeactivatingAnAncestorOrMovingUnderAnInactiveParentDropsTheSequences) {
  bool a = false, b = false;
  engine::SceneObject& parent = world.CreateObject("parent");
  object.transform.SetParent(&parent.transform);
  owner.StartRoutine(WaitThen(0.1f, a));
  parent.SetActive(false);
  EXPECT_EQ(world.Routines().RunningCount(), 0);
  parent.SetActive(true);

  engine::SceneObject& shelf = world.CreateObject("shelf");
  shelf.SetActive(false);
  owner.StartRoutine(WaitThen(0.1f, b));
  object.transform.SetParent(&shelf.transform);
  EXPECT_EQ(world.Routines().RunningCount(), 0);
  shelf.SetActive(true);
  for (int i = 0; i < 10; ++i) world.Frame(0.05);
  EXPECT_FALSE(a);
  EXPECT_FALSE(b);
}

TEST_F(RoutineTest, DisablingTheComponentDoesNotStopItsSequences) {
  bool done = false;
  owner.StartRoutine(WaitThen(0.1f, done));
  owner.SetEnabled(false);
  EXPECT_GT(FramesUntil(done, 20, 0.05), 0);
}

Routine Inner(std::vector<std::string>& log) {
  log.push_back("inner-begin");
  co_await Seconds(0.1f);
  log.push_back("inner-end");
}

Routine Outer(std::vector<std::string>& log) {
  co_await Inner(log);
  log.push_back("outer-end");
}

TEST_F(RoutineTest, AwaitingARoutineRunsItAsASubSequence) {
  owner.StartRoutine(Outer(log));
  EXPECT_EQ(log, std::vector<std::string>{"inner-begin"});
  for (int i = 0; i < 10; ++i) world.Frame(0.05);
  EXPECT_EQ(log, (std::vector<std::string>{"inner-begin", "inner-end", "outer-end"}));
}

TEST_F(RoutineTest, SequencesResumeInTheOrderTheyBecameDue) {
  auto note = [](std::vector<std::string>& l, float s, std::string name) -> Routine {
    co_await Seconds(s);
    l.push_back(name);
  };
  owner.StartRoutine(note(log, 0.3f, "late"));
  owner.StartRoutine(note(log, 0.1f, "early"));
  owner.StartRoutine(note(log, 0.2f, "middle"));
  world.Frame(0.5);  // capped at 1/3 s, so all three are due in this frame
  EXPECT_EQ(log, (std::vector<std::string>{"early", "middle", "late"}));
}

// Next-frame waits and timed waits that come due in the same frame resume by the time they came due,
// then in the order they were made, whichever kind they are.
TEST_F(RoutineTest, WaitsOfBothKindsDueInOneFrameResumeInDueOrder) {
  auto note = [](std::vector<std::string>& l, std::string name, float seconds, bool nextFrame) -> Routine {
    if (nextFrame)
      co_await NextFrame();
    else
      co_await Seconds(seconds);
    l.push_back(name);
  };
  auto starter = [&](engine::Component& c) -> Routine {
    co_await NextFrame();
    co_await NextFrame();  // in frame 2's routine step, at 2/60 s
    c.StartRoutine(note(log, "x", 0, false));
    c.StartRoutine(note(log, "y", 0, true));
    c.StartRoutine(note(log, "z", 0, false));
  };
  owner.StartRoutine(note(log, "a", 0.04f, false));  // due at 0.04 s: frame 3 (0.05 s), after the others
  owner.StartRoutine(starter(owner));
  world.Frame(1.0 / 60);
  world.Frame(1.0 / 60);
  EXPECT_TRUE(log.empty());
  world.Frame(1.0 / 60);
  EXPECT_EQ(log, (std::vector<std::string>{"x", "y", "z", "a"}));
}

Routine StopsItself(engine::Component& c, int& steps) {
  ++steps;
  c.StopAllRoutines();
  co_await NextFrame();
  ++steps;
}

TEST_F(RoutineTest, ASequenceThatStopsItsOwnerEndsSafely) {
  int steps = 0;
  owner.StartRoutine(StopsItself(owner, steps));
  world.Frame(1.0 / 60);
  world.Frame(1.0 / 60);
  EXPECT_EQ(steps, 1);
  EXPECT_EQ(world.Routines().RunningCount(), 0);
}

}  // namespace
