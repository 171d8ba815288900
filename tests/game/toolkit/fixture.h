// A world with the assets, a 1280 x 720 screen and a camera of size 5 at the origin (72 pixels per
// world unit), for driving behaviours frame by frame with a scripted pointer.
#pragma once

#include <gtest/gtest.h>

#include "support/process_temp.h"

#include <fstream>
#include <string>

#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/scene/content.h"
#include "engine/scene/scene_template.h"

struct WorldFixture : testing::Test {
  engine::World world;
  engine::Content content;
  static constexpr double kStep = 1.0 / 60.0;

  WorldFixture() {
    EXPECT_EQ(content.Open(PUTAWAY_DEFAULT_ASSETS), "");
    content.Attach(world);
    world.GetSystem<engine::RenderSystem>().SetScreenSize({1280, 720});
  }

  // Loads scene text (objects only; a camera is added) and returns the build error, empty on success.
  std::string LoadObjects(const std::string& objectsJson) {
    std::string path = test_support::ProcessTempDir() + "fixture_scene.json";
    std::ofstream(path) << R"({"objects": [{"name": "Main Camera", "transform": {"position": [0, 0, -10]},
      "components": [{"type": "Camera", "orthographicSize": 5}]}, )" << objectsJson << "]}";
    return world.LoadSceneNow(path);
  }

  // Screen pixels of a world point on the fixture's screen.
  static engine::Vec2 Screen(float x, float y) { return {640 + x * 72, 360 - y * 72}; }

  void Down(float x, float y) { world.Input().Push({engine::PointerEvent::Kind::Down, Screen(x, y)}); }
  void Move(float x, float y) { world.Input().Push({engine::PointerEvent::Kind::Move, Screen(x, y)}); }
  void Up(float x, float y) { world.Input().Push({engine::PointerEvent::Kind::Up, Screen(x, y)}); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Frame(kStep);
  }
  engine::SceneObject& Get(const std::string& name) {
    engine::SceneObject* o = world.Find(name);
    EXPECT_NE(o, nullptr) << name;
    return *o;
  }
};
