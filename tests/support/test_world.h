// The one test world: the game's assets opened as the runner opens them (engine::Content), a world with
// the loader attached, a temporary directory of the test's own for scene text, a screen, an optional
// camera and registry, and a scripted pointer. Fixtures of single modules derive from it and add only
// what is theirs (probe components, helpers that read their own state).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/scene/content.h"
#include "engine/ui/rect_transform.h"
#include "game/shell/game_services.h"
#include "support/temp_dir.h"

namespace test_support {

class TestWorld : public testing::Test {
 public:
  static constexpr float kDt = 1.0f / 60;

  std::unique_ptr<engine::World> world = std::make_unique<engine::World>();
  TempDir temp;  // ctest runs the cases side by side: each has its own files
  engine::Content content;

  TestWorld() {
    std::string error = content.Open(PUTAWAY_DEFAULT_ASSETS);
    EXPECT_EQ(error, "");
    content.Attach(*world);
  }

  // The screen in pixels (the render system's default until set).
  void Screen(float width, float height) { world->GetSystem<engine::RenderSystem>().SetScreenSize({width, height}); }

  // A camera at the origin looking at z = 0, `size` world units from the middle to the top edge.
  engine::SceneObject& AddCamera(float size = 5) {
    engine::SceneObject& camera = world->CreateObject("Main Camera");
    camera.transform.SetLocalPosition({0, 0, -10});
    camera.AddComponent<engine::Camera>().orthographicSize = size;
    return camera;
  }

  // The game's service registry (the boot object "GameServices"), with no outside services in it: a
  // test adds the services it needs.
  Services::GameServices& AddRegistry() { return Services::CreateGameServices(*world); }

  // Writes scene text into the test's directory and loads it; returns the loader's error (empty on success).
  std::string Load(const std::string& text, const std::string& name = "scene.json") {
    std::string path = (temp / name).string();
    WriteFile(path, text);
    return world->LoadSceneNow(path);
  }

  engine::SceneObject& Get(const std::string& name) {
    engine::SceneObject* o = world->Find(name);
    if (!o) ADD_FAILURE() << "no object " << name;
    return *o;
  }

  void Frames(int n = 1) { Frames(n, kDt); }
  void Frames(int n, float dt) {
    for (int i = 0; i < n; ++i) world->Frame(dt);
  }

  // The scripted pointer, in screen pixels (top left origin); events reach the world on the next frame.
  void Down(engine::Vec2 p) { world->Input().Push({engine::PointerEvent::Kind::Down, p}); }
  void Move(engine::Vec2 p) { world->Input().Push({engine::PointerEvent::Kind::Move, p}); }
  void Up(engine::Vec2 p) { world->Input().Push({engine::PointerEvent::Kind::Up, p}); }
  // A press and, a frame later, a release (at the same point, or elsewhere).
  void Click(engine::Vec2 p) { Click(p, p); }
  void Click(engine::Vec2 down, engine::Vec2 up) {
    Down(down);
    Frames();
    Up(up);
    Frames();
  }

  // The middle of an interface object's rectangle on the screen.
  engine::Vec2 CentreOf(const std::string& name) {
    auto r = engine::ScreenRectOf(Get(name));
    if (!r) ADD_FAILURE() << name << " is not on a canvas";
    return r ? engine::Vec2{r->x + r->w / 2, r->y + r->h / 2} : engine::Vec2{};
  }
};

}  // namespace test_support
