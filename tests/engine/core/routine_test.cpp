#include <gtest/gtest.h>

#include <stdexcept>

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

// Stops made while the routine step runs: the stopped sequence's wait was already listed for this very
// step, so a stop that did not strike it would resume a destroyed frame (or, once the slot is reused, a
// sequence that never waited on it).
Routine Noting(std::vector<std::string>& log, std::string name, bool timed) {
  for (;;) {
    if (timed)
      co_await Seconds(0.01f);
    else
      co_await NextFrame();
    log.push_back(name);
  }
}

TEST_F(RoutineTest, ASequenceStoppedByAnotherInTheSameStepDoesNotResumeAndItsSlotIsReusedCleanly) {
  for (bool timed : {false, true}) {
    SCOPED_TRACE(timed ? "the stopped one waits on a timer" : "the stopped one waits a frame");
    log.clear();
    engine::RoutineHandle victim;
    auto stopper = [&](engine::Component& c) -> Routine {
      co_await NextFrame();
      log.push_back("stopper");
      c.StopRoutine(victim);
      // Takes the slot the victim leaves, if it is freed too early.
      c.StartRoutine(Noting(log, "newcomer", false));
    };
    owner.StartRoutine(stopper(owner));
    victim = owner.StartRoutine(Noting(log, "victim", timed));
    world.Frame(0.02);
    EXPECT_EQ(log, std::vector<std::string>{"stopper"});
    EXPECT_FALSE(world.Routines().IsRunning(victim));
    world.Frame(0.02);
    EXPECT_EQ(log, (std::vector<std::string>{"stopper", "newcomer"}));
    owner.StopAllRoutines();
  }
}

TEST_F(RoutineTest, DeactivatingAnotherOwnerFromASequenceDropsItsSequenceBeforeItIsDue) {
  engine::SceneObject& other = world.CreateObject("other");
  Owner& otherOwner = other.AddComponent<Owner>();
  auto deactivate = [&]() -> Routine {
    co_await NextFrame();
    log.push_back("deactivate");
    other.SetActive(false);
  };
  owner.StartRoutine(deactivate());
  otherOwner.StartRoutine(Noting(log, "other", false));
  world.Frame(0.02);
  world.Frame(0.02);
  EXPECT_EQ(log, std::vector<std::string>{"deactivate"});
  EXPECT_EQ(world.Routines().RunningCount(), 0);
}

TEST_F(RoutineTest, ASequenceStoppingItselfByHandleFinishesItsStepAndNeverResumes) {
  engine::RoutineHandle self;
  auto stopsItself = [&]() -> Routine {
    co_await NextFrame();
    owner.StopRoutine(self);
    log.push_back(world.Routines().IsRunning(self) ? "still running" : "stopping");
    co_await NextFrame();
    log.push_back("resumed after its stop");
  };
  self = owner.StartRoutine(stopsItself());
  for (int i = 0; i < 3; ++i) world.Frame(0.02);
  EXPECT_EQ(log, std::vector<std::string>{"stopping"});
  EXPECT_EQ(world.Routines().RunningCount(), 0);
}

TEST_F(RoutineTest, ASequenceStartedInsideAnotherMayStopItsStarter) {
  engine::RoutineHandle starter;
  auto started = [&]() -> Routine {
    log.push_back("started");
    owner.StopRoutine(starter);  // the starter is in the middle of its step: it ends when the step returns
    for (;;) {
      co_await NextFrame();
      log.push_back("started goes on");
    }
  };
  auto starting = [&]() -> Routine {
    co_await NextFrame();
    owner.StartRoutine(started());
    log.push_back("starter finishes its step");
    co_await NextFrame();
    log.push_back("starter resumed");
  };
  starter = owner.StartRoutine(starting());
  world.Frame(0.02);
  world.Frame(0.02);
  world.Frame(0.02);
  EXPECT_EQ(log, (std::vector<std::string>{"started", "starter finishes its step", "started goes on", "started goes on"}));
  EXPECT_FALSE(world.Routines().IsRunning(starter));
  EXPECT_EQ(world.Routines().RunningCount(), 1);
}

TEST_F(RoutineTest, ASequenceEndedByAnExceptionIsReportedAndTheOthersDueInThatStepStillRun) {
  engine::LogCapture capture;
  capture.ExpectErrors();
  auto throws = []() -> Routine {
    co_await NextFrame();
    throw std::runtime_error("broken step");
  };
  owner.StartRoutine(throws());
  owner.StartRoutine(Noting(log, "after", false));
  world.Frame(0.02);
  EXPECT_TRUE(capture.Contains("broken step"));
  EXPECT_EQ(log, std::vector<std::string>{"after"});
  EXPECT_EQ(world.Routines().RunningCount(), 1);
}

TEST_F(RoutineTest, NothingResumesWhileTheApplicationIsPausedAndTheOrderHoldsAfter) {
  owner.StartRoutine(Noting(log, "a", false));
  owner.StartRoutine(Noting(log, "b", true));
  owner.StartRoutine(Noting(log, "c", false));
  world.SetApplicationPaused(true);
  for (int i = 0; i < 5; ++i) world.Frame(0.02);
  EXPECT_TRUE(log.empty());
  world.SetApplicationPaused(false);
  world.Frame(0.02);
  EXPECT_EQ(log, (std::vector<std::string>{"a", "c", "b"}));  // made at 0 s, then the timer due at 0.01 s
}

// Thousands of waits of both kinds, stopped in bulk and at random while others run: whatever is left
// resumes exactly once a frame (next-frame waits) or once a period (timers), never after its stop.
TEST_F(RoutineTest, ManySequencesStoppedInBulkLeaveTheRestResumingOncePerWait) {
  std::vector<int> resumes(600, 0);
  std::vector<engine::RoutineHandle> handles;
  auto counting = [&](int i) -> Routine {
    for (;;) {
      if (i % 3 == 0)
        co_await Seconds(0.05f);
      else
        co_await NextFrame();
      ++resumes[static_cast<std::size_t>(i)];
      if (i % 7 == 0) owner.StopRoutine(handles[static_cast<std::size_t>(i + 1) % handles.size()]);
    }
  };
  for (int i = 0; i < 600; ++i) handles.push_back(owner.StartRoutine(counting(i)));
  for (int i = 0; i < 600; i += 5) world.Routines().Stop(handles[static_cast<std::size_t>(i)]);
  world.Frame(0.05);
  std::vector<int> before = resumes;
  world.Frame(0.05);
  for (std::size_t i = 0; i < resumes.size(); ++i) {
    SCOPED_TRACE(i);
    bool stoppedBefore = i % 5 == 0 || (i > 0 && (i - 1) % 7 == 0 && (i - 1) % 5 != 0);
    if (stoppedBefore) EXPECT_EQ(resumes[i], before[i]);
    else EXPECT_EQ(resumes[i] - before[i], 1);
    EXPECT_LE(resumes[i], 2);
  }
}

}  // namespace
