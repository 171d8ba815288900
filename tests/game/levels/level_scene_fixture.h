// The frame's level run (every boot service, the scene index, a 1280 x 720 screen) with what the level
// tests add: scenes written by the test (a camera of size 5 at the origin: 72 pixels per world unit),
// a stored progress list, and a scripted pointer in world units of that camera.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "tests/game/hud/level_run.h"

namespace level_test {

class LevelTest : public LevelRunTest {
 protected:
  static constexpr double kStep = 1.0 / 60.0;

  // A booted run; `progress` (when given) is stored as the level progress list first.
  engine::World& StartLevelRun(const std::vector<int>* progress = nullptr) {
    GameRun& r = BootLevels();
    if (progress) services.player->SaveDataLevel(*progress);
    return *r.world;
  }
  // A booted run in which level names open the real level scenes; the shell's scenes, which the HUD
  // leaves for, open empty.
  GameRun& BootLevels(int width = 1280, int height = 720) {
    GameRun& r = Boot({}, width, height);
    AttachLevelNames(*r.world, true);
    return r;
  }

  // Loads scene text (objects only; a camera of size 5 is added); returns the build error.
  std::string LoadObjects(const std::string& objectsJson) {
    std::string path = (dir / "fixture_scene.json").string();
    std::ofstream(path) << R"({"objects": [{"name": "Main Camera", "transform": {"position": [0, 0, -10]},
      "components": [{"type": "Camera", "orthographicSize": 5}]}, )"
                        << objectsJson << "]}";
    return run->world->LoadSceneNow(path);
  }

  engine::World& World() { return *run->world; }
  static engine::Vec2 Screen(float x, float y) { return {640 + x * 72, 360 - y * 72}; }
  void Down(float x, float y) { World().Input().Push({engine::PointerEvent::Kind::Down, Screen(x, y)}); }
  void Move(float x, float y) { World().Input().Push({engine::PointerEvent::Kind::Move, Screen(x, y)}); }
  void Up(float x, float y) { World().Input().Push({engine::PointerEvent::Kind::Up, Screen(x, y)}); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) World().Frame(kStep);
  }
  void Seconds(double s) { Frames(static_cast<int>(std::lround(s / kStep))); }
  // The object at that path, else the first of that name (the fixtures' names are unique).
  engine::SceneObject& Get(const std::string& pathOrName) {
    engine::SceneObject* o = nullptr;
    World().ForEachObject([&](engine::SceneObject& x) {
      if (!o && x.Path() == pathOrName) o = &x;
    });
    if (!o) o = World().Find(pathOrName);
    EXPECT_NE(o, nullptr) << pathOrName;
    return *o;
  }
};

}  // namespace level_test
