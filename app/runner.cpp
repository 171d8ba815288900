#include "app/runner.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input_script.h"
#include "engine/input/window_events.h"
#include "engine/render/render_system.h"
#include "engine/render/render_target.h"
#include "engine/render/video.h"
#include "engine/scene/assets.h"
#include "engine/scene/scene_dump.h"
#include "engine/scene/scene_loader.h"

namespace {

int Fail(const std::string& message) {
  std::fprintf(stderr, "putaway: %s\n", message.c_str());
  return 2;
}

bool ReadText(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return true;
}

bool WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  return static_cast<bool>(out);
}

// What both kinds of run share: the data directory and its log, the assets, the scene index.
struct Session {
  std::string assets;
  std::string dataDir;
  std::unique_ptr<engine::SceneLoader> loader;
  std::unique_ptr<engine::World> world;

  std::string Start(const Options& o) {
    assets = o.assetsDir.empty() ? PUTAWAY_DEFAULT_ASSETS : o.assetsDir;
    if (!std::filesystem::is_directory(assets)) return "no assets directory at '" + assets + "'";
    dataDir = o.dataDir.empty() ? engine::UserDataDirectory() : o.dataDir;
    if (!dataDir.empty()) {
      std::error_code ec;
      std::filesystem::create_directories(dataDir, ec);
      if (ec) return "cannot use the data directory '" + dataDir + "': " + ec.message();
      engine::Log::SetFile(dataDir + "/putaway.log");
    }
    engine::AssetStore::Instance().SetRoot(assets);
    engine::RegisterTemplateAssets();
    loader = std::make_unique<engine::SceneLoader>(assets);
    if (std::string e = loader->LoadIndex(); !e.empty()) return e;
    world = std::make_unique<engine::World>();
    world->GetRandom().Seed(o.seed);
    loader->Attach(*world);
    return {};
  }
};

}  // namespace

int RunHeadless(const Options& o) {
  if (std::string e = engine::InitHeadless(); !e.empty()) return Fail("cannot start: " + e);
  Session session;
  if (std::string e = session.Start(o); !e.empty()) return Fail(e);
  engine::World& world = *session.world;

  std::vector<engine::ScriptEvent> script;
  if (!o.inputScript.empty()) {
    std::string text, error;
    if (!ReadText(o.inputScript, text)) return Fail("cannot read the input script '" + o.inputScript + "'");
    if (!engine::ParseInputScript(text, o.inputScript, script, error)) return Fail(error);
  }

  auto& render = world.GetSystem<engine::RenderSystem>();
  render.SetScreenSize({static_cast<float>(o.windowWidth), static_cast<float>(o.windowHeight)});
  std::unique_ptr<engine::RenderTarget> target;
  if (!o.screenshot.empty()) {
    std::string error;
    target = engine::CreateOffscreenTarget(o.windowWidth, o.windowHeight, error);
    if (!target) return Fail(error);
  }

  if (std::string e = world.LoadSceneNow(o.scene); !e.empty()) return Fail(e);
  std::string loadError;
  world.sceneLoadFailed.AddListener([&](const std::string& e) { loadError = e; });

  long frames = o.frames ? *o.frames : o.seconds ? static_cast<long>(std::llround(*o.seconds / o.fixedDt)) : -1;
  std::size_t next = 0;
  for (long frame = 0; frames < 0 || frame < frames; ++frame) {
    // Script times are run time: frames x step, whether or not the game is paused.
    double runTime = static_cast<double>(frame) * o.fixedDt;
    while (next < script.size() && script[next].time <= runTime + 1e-9) {
      const engine::ScriptEvent& e = script[next++];
      if (e.kind == engine::ScriptEvent::Kind::Pointer) world.Input().Push(e.pointer);
      else world.SetApplicationPaused(e.kind == engine::ScriptEvent::Kind::Background);
    }
    // Only the last frame is drawn: a run without a screenshot pays nothing for drawing.
    bool last = frames >= 0 && frame == frames - 1;
    render.SetTarget(last ? target.get() : nullptr);
    world.Frame(o.fixedDt);
    if (!loadError.empty()) return Fail(loadError);
    if (world.IsQuitRequested()) break;
  }
  if (target && frames < 0) {  // ended by the scene: draw what it left
    render.SetTarget(target.get());
    render.Draw();
  }
  if (frames == 0 && target) {
    render.SetTarget(target.get());
    render.Draw();
  }
  render.SetTarget(nullptr);

  int code = 0;
  if (!o.dumpScene.empty() && !WriteText(o.dumpScene, engine::DumpWorld(world)))
    code = Fail("cannot write '" + o.dumpScene + "'");
  if (target) {
    if (std::string e = target->SavePng(o.screenshot); !e.empty()) code = Fail(e);
  }
  session.world.reset();
  target.reset();
  engine::ShutdownVideo();
  return code;
}

int RunWindow(const Options& o) {
  if (std::string e = engine::InitVideo(); !e.empty()) {
    std::fprintf(stderr, "putaway: %s; running the headless demo instead\n", e.c_str());
    Options demo = o;
    demo.headless = true;
    if (!demo.seconds && !demo.frames) demo.seconds = 10;
    return RunHeadless(demo);
  }
  std::string error;
  auto window = engine::WindowTarget::Create("putaway", o.windowWidth, o.windowHeight, true, error);
  if (!window) {
    engine::ShutdownVideo();
    std::fprintf(stderr, "putaway: no display (%s); running the headless demo instead\n", error.c_str());
    Options demo = o;
    demo.headless = true;
    if (!demo.seconds && !demo.frames) demo.seconds = 10;
    return RunHeadless(demo);
  }
  Session session;
  if (std::string e = session.Start(o); !e.empty()) return Fail(e);
  engine::World& world = *session.world;
  auto& render = world.GetSystem<engine::RenderSystem>();
  render.SetTarget(window.get());
  if (std::string e = world.LoadSceneNow(o.scene); !e.empty()) return Fail(e);
  std::string loadError;
  world.sceneLoadFailed.AddListener([&](const std::string& e) { loadError = e; });

  engine::WindowEvents events(world, *window);
  double last = engine::RealSeconds();
  double started = last;
  while (events.Pump() && !world.IsQuitRequested()) {
    double now = engine::RealSeconds();
    double dt = now - last;
    last = now;
    world.Frame(dt);
    if (world.IsApplicationPaused()) render.Draw();  // keep overlays (ads) drawing over the still game
    if (!loadError.empty()) return Fail(loadError);
    if (o.seconds && now - started >= *o.seconds) break;
    if (world.IsApplicationPaused()) engine::SleepSeconds(0.02);
  }
  if (!o.screenshot.empty()) window->SavePng(o.screenshot);
  render.SetTarget(nullptr);
  session.world.reset();
  window.reset();
  engine::ShutdownVideo();
  return 0;
}
