// Pointer drivers feed the one input queue before each frame, the way both run loops call them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/input/pointer_driver.h"
#include "engine/input/script_driver.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"

namespace {

constexpr double kStep = 0.05;

// What each frame saw, as the runner's headless loop drives it.
std::vector<std::string> RunFrames(engine::World& world, engine::PointerDrivers& drivers, int frames) {
  std::vector<std::string> seen;
  for (long f = 0; f < frames; ++f) {
    drivers.BeforeFrame(world, {f, static_cast<double>(f) * kStep});
    world.Frame(kStep);
    const engine::PointerState& s = world.Input().State();
    std::string line = world.IsApplicationPaused() ? "paused" : s.pressed ? "press" : s.released ? "release" : s.held ? "held" : "-";
    if (s.known) line += " " + std::to_string(static_cast<int>(s.position.x));
    seen.push_back(line);
  }
  return seen;
}

TEST(PointerDrivers, TheScriptHandsOverEachEventBeforeTheFirstFrameThatReachedItsTime) {
  engine::World world;
  std::vector<engine::ScriptEvent> script;
  std::string error;
  ASSERT_TRUE(engine::ParseInputScript("0 down 10 0\n0.1 move 20 0\n0.12 up 30 0\n0.2 background\n0.3 foreground\n",
                                       "s.txt", script, error))
      << error;
  engine::PointerDrivers drivers;
  drivers.Add(std::make_unique<engine::ScriptDriver>(std::move(script)));
  // Run time goes on while paused, so the script is not held back by its own background event.
  EXPECT_EQ(RunFrames(world, drivers, 8), (std::vector<std::string>{"press 10", "held 10", "held 20", "release 30", "paused 30",
                                                              "paused 30", "- 30", "- 30"}));
}

// The shape of an automatic player: it looks at the scene and presses where an object is on screen.
class PressObject final : public engine::PointerDriver {
 public:
  void BeforeFrame(const engine::World& world, const engine::DriverTick& tick, engine::DriverOutput& out) override {
    const engine::SceneObject* target = world.Find("Target");
    const engine::Camera* camera = engine::Camera::Main(world);
    if (!target || !camera || tick.frame != 2) return;
    engine::Vec2 screen = world.FindSystem<engine::RenderSystem>()->ScreenSize();
    out.Down(camera->WorldToScreenPoint(target->transform.Position(), screen));
  }
};

TEST(PointerDrivers, ADriverReadsTheSceneAndPressesThroughTheSameQueueInOrder) {
  engine::World world;
  world.GetSystem<engine::RenderSystem>().SetScreenSize({200, 100});
  world.CreateObject("Camera").AddComponent<engine::Camera>().orthographicSize = 5;
  world.CreateObject("Target").transform.SetPosition({5, 0, 0});  // 10 pixels a unit: x 150
  engine::PointerDrivers drivers;
  PressObject player;
  drivers.Add(player);
  std::vector<engine::ScriptEvent> script;
  std::string error;
  ASSERT_TRUE(engine::ParseInputScript("0.1 move 40 0\n", "s.txt", script, error)) << error;
  drivers.Add(std::make_unique<engine::ScriptDriver>(std::move(script)));
  // In frame 2 the player's press comes first, then the script's move (drivers are asked in order).
  EXPECT_EQ(RunFrames(world, drivers, 3), (std::vector<std::string>{"-", "-", "press 40"}));
}

}  // namespace
