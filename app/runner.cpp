#include "app/runner.h"

#include "app/autoplay_run.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "engine/audio/audio_device.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input_script.h"
#include "engine/input/pointer_driver.h"
#include "engine/input/script_driver.h"
#include "engine/input/window_events.h"
#include "engine/platform/clock.h"
#include "engine/platform/data_dir_lock.h"
#include "engine/platform/platform.h"
#include "engine/platform/stop_signals.h"
#include "engine/prefs/preference_store.h"
#include "engine/render/render_system.h"
#include "engine/render/render_target.h"
#include "engine/render/sprite_raster_cache.h"
#include "engine/render/video.h"
#include "engine/scene/content.h"
#include "engine/scene/scene_dump.h"
#include "game/shell/boot_target.h"
#include "outside/services.h"

namespace {

constexpr int kHeadlessAudioBlockFrames = 256;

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
// Members are destroyed in reverse: the world (whose components use the services) goes first.
struct Session {
  std::string assets;
  std::string dataDir;
  std::unique_ptr<engine::DataDirectoryLock> lock;  // released last, after the exit flush
  std::unique_ptr<engine::Platform> platform;
  std::unique_ptr<engine::PreferenceStore> prefs;
  engine::Content content;
  std::unique_ptr<engine::World> world;

  ~Session() {
    world.reset();
    if (prefs) {
      prefs->Flush();
      engine::PreferenceStore::SetMain(nullptr);
    }
    engine::Platform::SetMain(nullptr);
    engine::AudioDevice::Close();
  }

  // Called every frame, paused or not.
  void Tick() {
    if (prefs) prefs->Tick(engine::RealSeconds());
  }

  std::string Start(const Options& o) {
    assets = o.assetsDir.empty() ? PUTAWAY_DEFAULT_ASSETS : o.assetsDir;
    if (!std::filesystem::is_directory(assets)) return "no assets directory at '" + assets + "'";
    dataDir = o.dataDir.empty() ? engine::DefaultDataDirectory().string() : o.dataDir;
    if (!dataDir.empty()) {
      std::error_code ec;
      std::filesystem::create_directories(dataDir, ec);
      if (ec) return "cannot use the data directory '" + dataDir + "': " + ec.message();
      std::string lockError;
      lock = engine::DataDirectoryLock::Acquire(dataDir, lockError);
      if (!lock) return lockError;
      engine::Log::SetFile(dataDir + "/putaway.log");
    }
    engine::SetSpriteRasterCacheDirectory(engine::ChooseSpriteRasterCacheDirectory(dataDir));
    if (std::string e = content.Open(assets); !e.empty()) return e;
    platform = std::make_unique<engine::Platform>(dataDir);
    engine::Platform::SetMain(platform.get());
    platform->SetScreenSize(o.windowWidth, o.windowHeight);
    std::string error;
    if (o.safeArea) platform->SetSafeArea(engine::ParsePixelRect(*o.safeArea, error));
    if (o.cutout)
      if (auto cutout = engine::ParsePixelRect(*o.cutout, error)) platform->AddCutout(*cutout);
    if (o.offline) platform->SetInternetReachable(false);
    if (o.headless) platform->SetAddressOpener(engine::LogOnlyOpenAddress);  // a test run never starts a browser
    prefs = std::make_unique<engine::PreferenceStore>(dataDir);
    engine::PreferenceStore::SetMain(prefs.get());
    // Headless, nobody listens: a short block (6 ms) makes closing the device at the end of the run
    // (it waits out about three blocks) take 15 ms instead of 60.
    engine::AudioDevice::Open(o.headless ? "dummy" : "", o.headless ? kHeadlessAudioBlockFrames : 0);

    world = std::make_unique<engine::World>();
    world->GetRandom().Seed(o.seed);
    world->applicationPause.AddListener([this](bool paused) { prefs->OnApplicationPause(paused); });
    content.Attach(*world);

    outside::Options services;
    services.assetsDir = assets;
    services.dataDir = dataDir;
    services.remoteConfigPath = o.remoteConfig;
    services.offline = o.offline;
    services.seed = o.seed;
    services.utcNow = [] { return engine::Clock::UtcNow(); };
    if (!outside::Services::Create(*world, services, error)) return error;
    return {};
  }
};

// The drivers that the options ask for, in both kinds of run (the window adds its own mouse and touch
// first). Returns an error message, empty on success.
std::string AddOptionDrivers(const Options& o, engine::PointerDrivers& drivers,
                             std::unique_ptr<autoplay::AutoPlayer>& player) {
  player = MakeAutoPlayer(o);
  if (player) drivers.Add(*player);
  if (!o.inputScript.empty()) {
    std::string text, error;
    std::vector<engine::ScriptEvent> script;
    if (!ReadText(o.inputScript, text)) return "cannot read the input script '" + o.inputScript + "'";
    if (!engine::ParseInputScript(text, o.inputScript, script, error)) return error;
    drivers.Add(std::make_unique<engine::ScriptDriver>(std::move(script)));
  }
  return {};
}

}  // namespace

int RunHeadless(const Options& o) {
  if (std::string e = engine::InitHeadless(); !e.empty()) return Fail("cannot start: " + e);
  engine::CatchStopSignals();  // after SDL, which takes the same signals for its event queue
  struct Shutdown {
    ~Shutdown() { engine::ShutdownVideo(); }
  } shutdown;
  Session session;
  if (std::string e = session.Start(o); !e.empty()) return Fail(e);
  engine::World& world = *session.world;

  engine::PointerDrivers drivers;
  std::unique_ptr<autoplay::AutoPlayer> player;
  if (std::string e = AddOptionDrivers(o, drivers, player); !e.empty()) return Fail(e);

  auto& render = world.GetSystem<engine::RenderSystem>();
  render.SetScreenSize({static_cast<float>(o.windowWidth), static_cast<float>(o.windowHeight)});
  std::unique_ptr<engine::RenderTarget> target;
  if (!o.screenshot.empty()) {
    std::string error;
    target = engine::CreateOffscreenTarget(o.windowWidth, o.windowHeight, error);
    if (!target) return Fail(error);
  }

  if (std::string e = world.LoadSceneNow(Entry::StartScene(world, o.scene)); !e.empty()) return Fail(e);
  std::string loadError;
  world.sceneLoadFailed.AddListener([&](const std::string& e) { loadError = e; });

  long frames = o.frames ? *o.frames : o.seconds ? static_cast<long>(std::llround(*o.seconds / o.fixedDt)) : -1;
  for (long frame = 0; frames < 0 || frame < frames; ++frame) {
    // Run time is frames x step, whether or not the game is paused.
    drivers.BeforeFrame(world, {frame, static_cast<double>(frame) * o.fixedDt});
    // Without a length of its own the run ends with the player (this frame is its last).
    if (player && player->Finished() && !o.frames && !o.seconds) frames = frame + 1;
    // Only the last frame is drawn: a run without a screenshot pays nothing for drawing.
    bool last = frames >= 0 && frame == frames - 1;
    render.SetTarget(last ? target.get() : nullptr);
    world.Frame(o.fixedDt);
    if (last && world.IsApplicationPaused()) render.Draw();  // the still game under an ad
    session.Tick();
    if (!loadError.empty()) return Fail(loadError);
    if (world.IsQuitRequested()) break;
    if (int signal = engine::PendingStopSignal()) {
      // Ended from outside: the run is not complete, so no dump or screenshot; the session's end
      // still flushes the preferences.
      engine::Log::Info(std::string("stopped by ") + engine::StopSignalName(signal) + "; saving and exiting");
      return 128 + signal;
    }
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
  if (player) code = std::max(code, FinishAutoplay(o, *player));
  if (code == 0 && !o.levelPictures.empty()) code = MakeLevelPictures(o, session.assets, world);
  session.world.reset();
  target.reset();
  return code;
}

namespace {
// How long a player waits for the first picture: one line when the first frame has been presented, with
// the wall-clock time, so a measurement started outside the process (bench/run) can take its own
// difference, the loading of the program's libraries included.
void LogFirstPresent(double began) {
  double wall = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  char line[160];
  std::snprintf(line, sizeof line, "window: first frame presented %.3f s after the window run began (at %.6f)",
                engine::RealSeconds() - began, wall);
  engine::Log::Info(line);
}

// Without a window the game says so in one line and runs headless for a while instead.
int RunHeadlessDemo(const Options& o, const std::string& why) {
  std::fprintf(stderr, "putaway: %s; running the headless demo instead\n", why.c_str());
  Options demo = o;
  demo.headless = true;
  if (!demo.seconds && !demo.frames) demo.seconds = 10;
  return RunHeadless(demo);
}
}  // namespace

int RunWindow(const Options& o) {
  double mainBegan = engine::RealSeconds();
  if (std::string e = engine::InitVideo(); !e.empty()) {
    return RunHeadlessDemo(o, e);
  }
  struct Shutdown {
    ~Shutdown() { engine::ShutdownVideo(); }
  } shutdown;
  std::string error;
  auto window = engine::WindowTarget::Create("putaway", o.windowWidth, o.windowHeight, true, error);
  if (!window) {
    return RunHeadlessDemo(o, "no display (" + error + ")");
  }
  Session session;
  if (std::string e = session.Start(o); !e.empty()) return Fail(e);
  engine::World& world = *session.world;
  auto& render = world.GetSystem<engine::RenderSystem>();
  render.SetTarget(window.get());
  if (std::string e = window->SetIcon(session.assets + "/sprites/icon.svg"); !e.empty()) engine::Log::Warning(e);
  // The game screen is the window clamped to landscape shapes; the platform answers with its size.
  session.platform->SetScreenSize(window->Width(), window->Height());
  render.screenShapeChanged.AddListener([&session](engine::Vec2 size) {
    session.platform->SetScreenSize(static_cast<int>(size.x), static_cast<int>(size.y));
  });
  if (std::string e = world.LoadSceneNow(Entry::StartScene(world, o.scene)); !e.empty()) return Fail(e);
  std::string loadError;
  world.sceneLoadFailed.AddListener([&](const std::string& e) { loadError = e; });

  engine::WindowEvents events(world, *window);
  engine::PointerDrivers drivers;
  drivers.Add(events);
  std::unique_ptr<autoplay::AutoPlayer> player;
  if (std::string e = AddOptionDrivers(o, drivers, player); !e.empty()) return Fail(e);
  double last = engine::RealSeconds();
  double started = last;
  int code = 0;
  for (long frame = 0; events.Pump() && !world.IsQuitRequested(); ++frame) {
    double now = engine::RealSeconds();
    double dt = now - last;
    last = now;
    drivers.BeforeFrame(world, {frame, now - started});
    world.Frame(dt);
    session.Tick();
    if (world.IsApplicationPaused()) render.Draw();  // keep overlays (ads) drawing over the still game
    if (frame == 0) LogFirstPresent(mainBegan);
    if (!loadError.empty()) {
      code = Fail(loadError);
      break;
    }
    if (o.seconds && now - started >= *o.seconds) break;
    if (player && player->Finished() && !o.seconds) break;
    // The frame limiter (vsync usually paces first); a paused game only needs its overlays.
    int fps = world.IsApplicationPaused() ? 30 : engine::Platform::Main().TargetFrameRate();
    if (fps > 0) engine::SleepSeconds(1.0 / fps - (engine::RealSeconds() - now));
  }
  render.SetTarget(nullptr);
  if (player) code = std::max(code, FinishAutoplay(o, *player));
  session.world.reset();
  window.reset();
  return code;
}
