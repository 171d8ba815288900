// A world with a screen of a chosen size, scenes loaded from text, and a scripted pointer.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/render/render_system.h"
#include "engine/scene/assets.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/type_registry.h"
#include "engine/ui/rect_transform.h"
#include "support/temp_dir.h"

namespace uitest {

// Records the calls that bindings make (registered as "UiProbe").
class Probe : public engine::Component {
 public:
  std::vector<std::string> calls;
  void Hit(const std::string& who) { calls.push_back(who); }
  void Count(int n) { calls.push_back("count " + std::to_string(n)); }
  void Flag(bool on) { calls.push_back(on ? "on" : "off"); }
  void Ping() { calls.push_back("ping"); }
  static void Reflect(engine::TypeBuilder<Probe>& t);
};

struct UiWorld : testing::Test {
  std::unique_ptr<engine::World> world = std::make_unique<engine::World>();
  test_support::TempDir temp;  // ctest runs the cases side by side: each has its own files
  engine::SceneLoader loader{PUTAWAY_DEFAULT_ASSETS};
  static constexpr float kDt = 1.0f / 60;

  void SetUp() override {
    engine::AssetStore::Instance().SetRoot(PUTAWAY_DEFAULT_ASSETS);
    engine::RegisterTemplateAssets();
    loader.Attach(*world);
  }
  void Screen(float w, float h) { world->GetSystem<engine::RenderSystem>().SetScreenSize({w, h}); }
  // Loads scene text; returns the loader's error (empty on success).
  std::string Load(const std::string& text, const std::string& name = "ui_scene.json") {
    std::string path = (temp / name).string();
    test_support::WriteFile(path, text);
    return world->LoadSceneNow(path);
  }
  engine::SceneObject& Get(const std::string& name) {
    engine::SceneObject* o = world->Find(name);
    if (!o) ADD_FAILURE() << "no object " << name;
    return *o;
  }
  void Frames(int n = 1) {
    for (int i = 0; i < n; ++i) world->Frame(kDt);
  }
  // A press and, a frame later, a release at the same point (screen pixels, top left origin).
  void Click(engine::Vec2 p) { Click(p, p); }
  void Click(engine::Vec2 down, engine::Vec2 up) {
    world->Input().Push({engine::PointerEvent::Kind::Down, down});
    Frames();
    world->Input().Push({engine::PointerEvent::Kind::Up, up});
    Frames();
  }
  engine::Vec2 CentreOf(const std::string& name) {
    auto r = engine::ScreenRectOf(Get(name));
    if (!r) ADD_FAILURE() << name << " is not on a canvas";
    return r ? engine::Vec2{r->x + r->w / 2, r->y + r->h / 2} : engine::Vec2{};
  }
};

}  // namespace uitest
