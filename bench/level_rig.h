// What the benchmarks share: a generated level-sized scene (pickable objects with the playground's
// interaction behaviours, containers, overlap renaming on every object), a world that plays it with one
// object dragged by a scripted pointer the whole time, and the same bodies in a plain b2World.
//
// The scene keeps its density as it grows: the camera widens with the square root of the object count,
// so 5,000 objects lie as close together as 100 do and the dragged object meets as many of them.
#pragma once

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/audio/audio_device.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/render/video.h"
#include "engine/scene/assets.h"
#include "engine/scene/content.h"
#include "engine/scene/json_writer.h"
#include "engine/scene/scene_loader.h"

namespace bench {

// The frame of a 120 Hz phone display.
constexpr double kFrameSeconds = 1.0 / 120.0;
constexpr int kScreenWidth = 1280, kScreenHeight = 720;
// Objects per container, as in a level with 100 objects and 10 containers.
constexpr int kObjectsPerContainer = 10;
// The dragged object is object 0; nothing else is drawn above it, so nothing covers it.
constexpr int kDraggedOrder = 500;

inline double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The game's assets and scene index, opened once by InitEngine.
inline engine::Content& Content() {
  static engine::Content content;
  return content;
}

// The engine set-up every benchmark program needs once, as a headless run has it: image loading, the
// mixer on SDL's dummy driver, the assets; info lines are kept off stderr.
inline void InitEngine() {
  static bool done = false;
  if (done) return;
  done = true;
  if (std::string e = engine::InitHeadless(); !e.empty()) {
    std::fprintf(stderr, "bench: cannot start: %s\n", e.c_str());
    std::exit(1);
  }
  engine::Log::SetStderrLevel(engine::LogLevel::Warning);
  engine::AudioDevice::Open("dummy");
  if (std::string e = Content().Open(PUTAWAY_DEFAULT_ASSETS); !e.empty()) {
    std::fprintf(stderr, "bench: %s\n", e.c_str());
    std::exit(1);
  }
}

// A directory of this process for generated scenes; removed at exit.
inline const std::string& ScratchDir() {
  static std::string dir = [] {
    auto path = std::filesystem::temp_directory_path() / ("putaway-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(path);
    static struct Remover {
      std::filesystem::path p;
      ~Remover() {
        std::error_code ec;
        std::filesystem::remove_all(p, ec);
      }
    } remover{path};
    return path.string();
  }();
  return dir;
}

// How far the camera is widened for `objects` (1 up to 100 objects).
inline float ViewScale(int objects) { return std::sqrt(std::max(objects, 100) / 100.0f); }
inline float CameraSize(int objects) { return 5.0f * ViewScale(objects); }

// Where the objects lie: at 100 objects the part of the view LimitedRangeOfMovement keeps them in (2
// units from each edge, less a margin), grown with the view so that the density stays the same.
struct Area {
  float halfWidth, halfHeight;
};
inline Area ObjectArea(int objects) {
  float halfView = 5.0f * kScreenWidth / kScreenHeight;
  return {(halfView - 2.5f) * ViewScale(objects), (5.0f - 2.5f) * ViewScale(objects)};
}

// Deterministic jitter for the layout.
struct Lcg {
  std::uint64_t s;
  float Next() {  // in [-0.5, 0.5)
    s = s * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<float>((s >> 40) & 0xffffff) / 16777216.0f - 0.5f;
  }
};

// A level-sized scene: `objects` pickable objects that cycle through the playground's kinds of object
// (each with ReNameCollider on top), one container per kObjectsPerContainer objects, the playground's
// controller routing the pointer over all of them.
inline nlohmann::json LevelScene(int objects) {
  using nlohmann::json;
  const int containers = std::max(1, objects / kObjectsPerContainer);
  const Area area = ObjectArea(objects);
  auto path = [](const std::string& name) { return "Room/" + name; };
  // Every fifth container is one of the family of drawers (a small level still gets one).
  auto isDrawer = [containers](int j) { return j % 5 == 4 || (containers < 5 && j == containers - 1); };
  auto containerName = [&](int j) { return isDrawer(j) ? std::string("Drawer") : "Box" + std::to_string(j); };
  // The drawers share a name (their behaviours match by it), so a path to one would be ambiguous: the
  // first carries an id and references name it.
  auto containerRef = [&](int j) { return isDrawer(j) ? std::string("#drawer") : path(containerName(j)); };
  bool drawerIdGiven = false;

  json room = {{"name", "Room"}, {"children", json::array()}};
  // Containers on a coarse grid over the objects' area.
  int ccols = std::max(1, static_cast<int>(std::lround(std::sqrt(containers * area.halfWidth / area.halfHeight))));
  int crows = (containers + ccols - 1) / ccols;
  for (int j = 0; j < containers; ++j) {
    float x = -area.halfWidth + (2 * area.halfWidth) * ((j % ccols) + 0.5f) / ccols;
    float y = -area.halfHeight + (2 * area.halfHeight) * ((j / ccols) + 0.5f) / crows;
    bool drawer = isDrawer(j);
    json container =
        {{"name", containerName(j)},
         {"transform", {{"position", {x, y}}, {"scale", {0.6, 0.45}}}},
         {"components",
          {{{"type", "SpriteRenderer"}, {"sprite", drawer ? "sprites/drawer.svg" : "sprites/box.svg"}, {"sortingOrder", 5}},
           {{"type", "BoxCollider2D"}, {"size", {3, 3}}, {"isTrigger", true}}}}};
    if (drawer && !drawerIdGiven) container["id"] = "drawer", drawerIdGiven = true;
    room["children"].push_back(container);
  }

  // Objects on a jittered grid; object 0 (the dragged one) in the middle, above everything.
  int cols = std::max(1, static_cast<int>(std::ceil(std::sqrt(objects * area.halfWidth / area.halfHeight))));
  int rows = (objects + cols - 1) / cols;
  float cellW = 2 * area.halfWidth / cols, cellH = 2 * area.halfHeight / rows;
  Lcg rng{12345};
  json actions = json::array();
  for (int i = 0; i < objects; ++i) {
    std::string name = std::to_string(i);
    std::string self = path(name);
    std::string box = containerRef(i % containers);
    float x = -area.halfWidth + cellW * ((i % cols) + 0.5f + 0.5f * rng.Next());
    float y = -area.halfHeight + cellH * ((i / cols) + 0.5f + 0.5f * rng.Next());
    int order = 10 + static_cast<int>((rng.Next() + 0.5f) * 90);
    if (i == 0) x = 0, y = 0, order = kDraggedOrder;
    int kind = i % 8;
    float rotation = kind == 7 ? 30.0f : 0.0f;
    const char* sprite[] = {"sprites/paper.svg", "sprites/book_red.svg", "sprites/book_blue.svg", "sprites/toy.svg",
                            "sprites/pen.svg",   "sprites/pen.svg",      "sprites/pen.svg",       "sprites/pen.svg"};
    const char* sound[] = {"itemPaper", "itemBook", "itemBook", "itemToy", "itemPen", "itemPen", "itemPen", "itemPen"};
    json size = kind == 0 ? json{1.1, 1.4} : kind <= 2 ? json{1.6, 1.1} : kind == 3 ? json{1.2, 1.2} : json{1.6, 0.4};
    json c = json::array();
    c.push_back({{"type", "SpriteRenderer"}, {"sprite", sprite[kind]}, {"sortingOrder", order}});
    c.push_back({{"type", "BoxCollider2D"}, {"size", size}, {"isTrigger", kind != 0}});
    c.push_back({{"type", "Rigidbody2D"}, {"bodyType", "Kinematic"}});
    json act = {{"type", "Actions"}, {"sound", sound[kind]}, {"parent", box}};
    if (kind == 7) act["isSoundWrong"] = false;
    c.push_back(act);
    c.push_back({{"type", "MoveGameobject"}, {"isShowsUpOnTopWhenMoving", true}});
    switch (kind) {
      case 0:
        c.push_back({{"type", "LimitedRangeOfMovement"}});
        c.push_back({{"type", "SetChildPositonInParent"}, {"parent", box}, {"tfObject", "Room"}, {"isCheckSetParent", true}});
        c.push_back({{"type", "TheMiddlePositonInParent"}, {"parent", box}, {"renderer", self}});
        c.push_back({{"type", "ResizeOnTheMove"}, {"normalSize", 0.6}, {"dragSize", 0.72}, {"time", 0.2}});
        c.push_back({{"type", "SetRotation"}, {"time", 0.2}});
        c.push_back({{"type", "SetTrigger"}, {"Collider", self}});
        break;
      case 1:
      case 2:
        c.push_back({{"type", "LimitedRangeOfMovement"}});
        c.push_back({{"type", "SetChildPositonInParent"}, {"parent", box}, {"tfObject", "Room"}, {"isCheckSetParent", true},
                     {"isSetOrderByFollowPostionY", true}});
        c.push_back({{"type", "TheMiddlePositonInParent"}, {"parent", box}});
        break;
      case 3:
        c.push_back({{"type", "SetParent"}, {"parentTemp", "Room"}, {"parentTarget", box}, {"parentStart", "Room"},
                     {"parent", box}});
        break;
      case 4:
      case 5:
      case 6:
        c.push_back({{"type", "SetChildPositonInParent"}, {"parent", box}, {"tfObject", "Room"}, {"isCheckSetParent", true},
                     {"isSetOrderByFollowPostionY", true}});
        c.push_back({{"type", "CheckValidity"}, {"parent", box}, {"collider2D", box}});
        break;
      default:
        c.push_back({{"type", "SetChildPositonInParent"}, {"parent", nullptr}, {"parent2", "#drawer"},
                     {"tfObject", "Room"}, {"isCheckSetParent", false}, {"isMovingToMiddleParentCurrent", true},
                     {"isOnlyAcceptParentOneChild", true}});
        break;
    }
    c.push_back({{"type", "ReNameCollider"}, {"targetLayerMask", 256}});
    room["children"].push_back({{"name", name},
                                {"layer", 8},
                                {"transform", {{"position", {x, y}}, {"rotation", rotation}, {"scale", {0.6, 0.6}}}},
                                {"components", c}});
    actions.push_back(self);
  }

  json scene = {{"format", 1}, {"comment", "generated by the benchmarks"}, {"objects", json::array()}};
  scene["objects"].push_back({{"name", "Main Camera"},
                              {"transform", {{"position", {0, 0, -10}}}},
                              {"components", {{{"type", "Camera"}, {"orthographicSize", CameraSize(objects)},
                                               {"backgroundColor", "#f3e6d3"}}}}});
  scene["objects"].push_back(
      {{"name", "Background"},
       {"transform", {{"scale", {ViewScale(objects), ViewScale(objects)}}}},
       {"components", {{{"type", "SpriteRenderer"}, {"sprite", "sprites/room_wall.svg"}, {"sortingOrder", -100}}}}});
  scene["objects"].push_back(room);
  json group = {{"objects", json::array()}, {"parent", containerRef(0)}};
  for (int i = 1; i <= std::min(3, objects - 1); ++i) group["objects"].push_back(path(std::to_string(i)));
  scene["objects"].push_back(
      {{"name", "Level"},
       {"components", {{{"type", "PlaygroundController"}, {"actions", actions}, {"group", group}}}}});
  return scene;
}

// Writes the level scene for `objects` once per process and returns its path.
inline std::string LevelScenePath(int objects) {
  std::string path = ScratchDir() + "/level_" + std::to_string(objects) + ".json";
  if (!std::filesystem::exists(path)) std::ofstream(path) << engine::WriteSceneJson(LevelScene(objects));
  return path;
}

// A world playing a scene at the 120 Hz step, with a 1280 x 720 screen.
struct WorldRig {
  engine::World world;
  const engine::SceneLoader& loader = (InitEngine(), Content().Loader());

  WorldRig() {
    Content().Attach(world);
    world.GetSystem<engine::RenderSystem>().SetScreenSize({kScreenWidth, kScreenHeight});
  }
  void Load(const std::string& nameOrPath) {
    if (std::string e = world.LoadSceneNow(nameOrPath); !e.empty()) {
      std::fprintf(stderr, "bench: %s\n", e.c_str());
      std::exit(1);
    }
  }
  // Screen pixels of a world point under the main camera.
  engine::Vec2 Screen(engine::Vec2 p) const {
    engine::Camera* cam = engine::Camera::Main(world);
    return cam->WorldToScreenPoint({p.x, p.y, 0}, {kScreenWidth, kScreenHeight});
  }
  void Push(engine::PointerEvent::Kind kind, engine::Vec2 worldPoint) {
    world.Input().Push({kind, Screen(worldPoint)});
  }
};

// The level scene with object 0 pressed and then dragged round a circle through its neighbours (about
// 3 world units a second, like a finger), never released; or, without `drag`, left untouched.
struct LevelRig : WorldRig {
  int objects;
  bool drag;
  engine::SceneObject* dragged = nullptr;
  engine::RenderSystem* render = nullptr;
  std::uint64_t frame = 0;
  double lastFixedTime = 0;
  static constexpr float kRadius = 2.5f;
  static constexpr float kSpeed = 3.0f;  // world units per second

  explicit LevelRig(int n, bool dragging = true) : objects(n), drag(dragging) {
    Load(LevelScenePath(n));
    render = &world.GetSystem<engine::RenderSystem>();
    world.Frame(kFrameSeconds);  // before-first-frame hooks
    dragged = world.Find("0");
    if (!dragged) {
      std::fprintf(stderr, "bench: the level scene has no object 0\n");
      std::exit(1);
    }
    if (drag) Push(engine::PointerEvent::Kind::Down, {0, 0});
  }

  engine::Vec2 PointerAt(std::uint64_t f) const {
    double angle = static_cast<double>(f) * kFrameSeconds * kSpeed / kRadius;
    return {static_cast<float>(-kRadius + kRadius * std::cos(angle)), static_cast<float>(kRadius * std::sin(angle))};
  }

  // One frame of the game without drawing: the pointer moves on, the world runs its frame, the draw
  // list is sorted and built. Returns whether the frame ran a fixed step.
  bool Frame() {
    if (drag && frame > 0) Push(engine::PointerEvent::Kind::Move, PointerAt(frame));
    ++frame;
    world.Frame(kFrameSeconds);
    render->BuildDrawList();
    double fixed = world.GetTime().fixedTime;
    bool stepped = fixed != lastFixedTime;
    lastFixedTime = fixed;
    return stepped;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
};

// The level's bodies and shapes in a plain b2World, stepped directly: what the engine's fixed step costs
// at the least. Triggers are Box2D sensors; the dragged body is moved as the engine moves it.
struct BareBox2D {
  b2World sim{b2Vec2(0.0f, -9.81f)};
  b2Body* dragged = nullptr;
  const engine::Transform* draggedTransform = nullptr;
  int bodies = 0;

  BareBox2D(engine::World& world, const engine::SceneObject& draggedObject) {
    world.ForEachObject([&](engine::SceneObject& o) {
      auto* collider = o.GetComponent<engine::BoxCollider2D>();
      if (!collider || !o.ActiveInHierarchy()) return;
      auto* rb = o.GetComponent<engine::Rigidbody2D>();
      const engine::Transform& t = o.transform;
      engine::Vec3 p = t.Position(), s = t.LossyScale();
      b2BodyDef def;
      def.type = !rb ? b2_staticBody
                 : rb->BodyType() == engine::BodyType2D::Dynamic ? b2_dynamicBody
                 : rb->BodyType() == engine::BodyType2D::Kinematic ? b2_kinematicBody
                                                                    : b2_staticBody;
      def.position.Set(p.x, p.y);
      def.angle = t.Rotation() * engine::kDegToRad;
      b2Body* body = sim.CreateBody(&def);
      engine::ScaledShape g = engine::ScaleShape(collider->Shape(), {s.x, s.y});
      b2PolygonShape box;
      box.SetAsBox(std::max(g.half.x, 0.001f), std::max(g.half.y, 0.001f), b2Vec2(g.center.x, g.center.y), 0.0f);
      b2FixtureDef fd;
      fd.shape = &box;
      fd.density = 1.0f;
      fd.friction = 0.4f;
      fd.isSensor = collider->IsTrigger() || &o == &draggedObject;  // the dragged object is a trigger while held
      body->CreateFixture(&fd);
      ++bodies;
      if (&o == &draggedObject) {
        dragged = body;
        draggedTransform = &t;
      }
    });
  }

  // Moves the dragged body to where the engine has its object, then steps.
  void Step() {
    if (dragged) {
      engine::Vec3 p = draggedTransform->Position();
      dragged->SetTransform(b2Vec2(p.x, p.y), draggedTransform->Rotation() * engine::kDegToRad);
      dragged->SetAwake(true);
    }
    sim.Step(0.02f, 8, 3);
  }
};

// Least, median, 99th percentile and most of a list of durations (sorted in place).
struct Spread {
  double median = 0, p99 = 0, mean = 0, max = 0, min = 0;
};
inline Spread SpreadOf(std::vector<double>& samples) {
  Spread s;
  if (samples.empty()) return s;
  std::sort(samples.begin(), samples.end());
  auto at = [&](double q) {
    std::size_t i = static_cast<std::size_t>(std::ceil(q * static_cast<double>(samples.size()))) - 1;
    return samples[std::min(i, samples.size() - 1)];
  };
  s.median = at(0.5);
  s.p99 = at(0.99);
  s.max = samples.back();
  s.min = samples.front();
  double sum = 0;
  for (double v : samples) sum += v;
  s.mean = sum / static_cast<double>(samples.size());
  return s;
}

// A benchmark that cannot measure what it should stops with an error, and the program exits with 1.
inline bool& AnyFailed() {
  static bool failed = false;
  return failed;
}
inline void Fail(benchmark::State& state, const std::string& why) {
  AnyFailed() = true;
  state.SkipWithError(why.c_str());
}
inline int ExitCode() { return AnyFailed() ? 1 : 0; }

// Removes a flag of this harness from the command line (Google Benchmark refuses flags it does not
// know); returns its value after '=', or "1" for a bare flag, or empty when absent.
inline std::string TakeFlag(int& argc, char** argv, const std::string& flag) {
  std::string value;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == flag || a.rfind(flag + "=", 0) == 0) {
      value = a == flag ? "1" : a.substr(flag.size() + 1);
      for (int j = i; j + 1 < argc; ++j) argv[j] = argv[j + 1];
      --argc;
      --i;
    }
  }
  return value;
}

// A smoke run (the test suite's bench_smoke) measures tiny sizes for a few frames: asked for with
// --smoke or, for every program at once, PUTAWAY_BENCH_SMOKE=1 in the environment.
inline bool SmokeRun(int& argc, char** argv) {
  bool flag = !TakeFlag(argc, argv, "--smoke").empty();
  const char* env = std::getenv("PUTAWAY_BENCH_SMOKE");
  return flag || (env && *env && std::string(env) != "0");
}

}  // namespace bench
