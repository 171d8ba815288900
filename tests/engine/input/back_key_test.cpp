// The back key: the innermost open screen answers, one step per press, in the frame after the press.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/back_key.h"
#include "engine/input/input_script.h"

namespace {

// Handlers are asked from newest to oldest until one returns true. "passes" returns false, so
// "panel" is asked next and takes the press; "scene" is reached only once the panel handler is
// removed.
TEST(BackKey, TheHandlerAddedLastAnswersFirstAndATakenPressGoesNoFurther) {
  engine::World world;
  auto& back = world.GetSystem<engine::BackKey>();
  std::vector<std::string> calls;
  back.AddHandler([&] { calls.push_back("scene"); return true; });
  auto panel = back.AddHandler([&] { calls.push_back("panel"); return true; });
  back.AddHandler([&] { calls.push_back("passes"); return false; });
  back.Press();
  EXPECT_TRUE(calls.empty());  // handed out in the next frame's input step
  world.Frame(1.0 / 60);
  EXPECT_EQ(calls, (std::vector<std::string>{"passes", "panel"}));
  back.RemoveHandler(panel);
  calls.clear();
  back.Press();
  back.Press();  // two presses: two frames, one step each
  world.Frame(1.0 / 60);
  EXPECT_EQ(calls, (std::vector<std::string>{"passes", "scene"}));
  world.Frame(1.0 / 60);
  // Each frame uses up one waiting press, and each press makes two calls, so the count goes from 2
  // to 4. The third frame finds no press left and adds nothing.
  EXPECT_EQ(calls.size(), 4u);
  world.Frame(1.0 / 60);
  EXPECT_EQ(calls.size(), 4u);
}

TEST(BackKey, AFailingHandlerIsLoggedAndTheFrameGoesOn) {
  engine::World world;
  auto& back = world.GetSystem<engine::BackKey>();
  back.AddHandler([]() -> bool { throw std::runtime_error("broken panel"); });
  back.Press();
  // The capture must exist before Frame(), because the handler throws there and not in Press().
  engine::LogCapture log;
  log.ExpectErrors();
  EXPECT_NO_THROW(world.Frame(1.0 / 60));
  EXPECT_EQ(log.Count("back key: a handler failed: broken panel"), 1);
}

TEST(BackKey, InputScriptsHaveABackEvent) {
  std::vector<engine::ScriptEvent> events;
  std::string error;
  ASSERT_TRUE(engine::ParseInputScript("0.5 back\n", "s.txt", events, error)) << error;
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, engine::ScriptEvent::Kind::Back);
  // The back event takes no arguments, so a trailing word makes the line an error instead of being
  // ignored.
  EXPECT_FALSE(engine::ParseInputScript("0.5 back 3\n", "s.txt", events, error));
}

}  // namespace
