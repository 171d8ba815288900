// A level's world as the boot scene leaves it: a data directory of the test's own, the outside
// stand-ins, the registry with the services a level looks up, the scene loader and a 1280 x 720
// screen. Scenes are written by the test (a camera of size 5 at the origin: 72 pixels per world unit)
// or loaded by name from the game's assets.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "engine/render/render_system.h"
#include "engine/scene/assets.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/scene_template.h"
#include "game/player/player_service.h"
#include "game/shell/input_service.h"
#include "game/telemetry/telemetry_service.h"
#include "tests/game/ads/game_run.h"

namespace level_test {

class LevelTest : public game_test::GameRunTest {
 protected:
  static constexpr double kStep = 1.0 / 60.0;

  void SetUp() override {
    GameRunTest::SetUp();
    engine::AssetStore::Instance().SetRoot(PUTAWAY_DEFAULT_ASSETS);
    engine::RegisterTemplateAssets();
  }
  void TearDown() override {
    loader.reset();
    GameRunTest::TearDown();
  }

  // A run with its registry filled; `progress` (when given) is stored as the level progress list first.
  engine::World& StartLevelRun(const std::vector<int>* progress = nullptr) {
    game_test::GameRun& r = Start();
    loader = std::make_unique<engine::SceneLoader>(PUTAWAY_DEFAULT_ASSETS);
    loader->LoadIndex();
    loader->Attach(*r.world);
    r.world->GetSystem<engine::RenderSystem>().SetScreenSize({1280, 720});
    auto player = std::make_shared<Services::PlayerService>(r.store);
    if (progress) player->SaveDataLevel(*progress);
    r.registry->AddService(player);
    r.registry->AddService(std::make_shared<TelemetryService>(engine::Callback<>{}));
    r.registry->AddService(std::make_shared<Services::InputService>());
    r.Frame();  // the registry marks itself persistent before its first frame, as in the boot scene
    return *r.world;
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
  engine::SceneObject& Get(const std::string& name) {
    engine::SceneObject* o = World().Find(name);
    EXPECT_NE(o, nullptr) << name;
    return *o;
  }

  std::unique_ptr<engine::SceneLoader> loader;
};

}  // namespace level_test
