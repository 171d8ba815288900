// A world stepped by a chosen time step, with scenes loaded from text.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/scene/assets.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/type_registry.h"
#include "support/temp_dir.h"

namespace animtest {

// Records what animation events call (registered as "AnimProbe"), with the frame of each call.
class Probe : public engine::Component {
 public:
  std::vector<std::string> calls;
  std::vector<std::uint64_t> frames;
  void Note(const std::string& s) {
    calls.push_back(s);
    frames.push_back(GetWorld().GetTime().frameCount);
  }
  void Ping() { Note("ping"); }
  void Say(const std::string& s) { Note(s); }
  void Count(int n) { Note("count " + std::to_string(n)); }
  static void Reflect(engine::TypeBuilder<Probe>& t);
};

// Another type with a method of the same name, to tell receivers apart.
class OtherProbe : public engine::Component {
 public:
  int pings = 0;
  void Ping() { ++pings; }
  static void Reflect(engine::TypeBuilder<OtherProbe>& t);
};

struct AnimWorld : testing::Test {
  std::unique_ptr<engine::World> world = std::make_unique<engine::World>();
  test_support::TempDir temp;  // ctest runs the cases side by side: each has its own files
  engine::SceneLoader loader{PUTAWAY_DEFAULT_ASSETS};

  void SetUp() override {
    engine::AssetStore::Instance().SetRoot(PUTAWAY_DEFAULT_ASSETS);
    engine::RegisterTemplateAssets();
    loader.Attach(*world);
  }
  std::string Load(const std::string& text, const std::string& name = "anim_scene.json") {
    std::string path = (temp / name).string();
    test_support::WriteFile(path, text);
    return world->LoadSceneNow(path);
  }
  engine::SceneObject& Get(const std::string& name) {
    engine::SceneObject* o = world->Find(name);
    if (!o) ADD_FAILURE() << "no object " << name;
    return *o;
  }
  void Frames(int n, float dt) {
    for (int i = 0; i < n; ++i) world->Frame(dt);
  }
};

}  // namespace animtest
