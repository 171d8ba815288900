// Cost of one fixed step of the physics world in a puzzle layout: N pickable objects (kinematic
// bodies with trigger boxes and a component that listens to overlaps) packed into M static
// containers, 25 to a container, each object overlapping its container and its eight neighbours.
// Every pair of objects is a potential overlap (N^2), the broad phase keeps the work to the ~5 N pairs
// that touch, and every touching pair gets a stay report on every step.
//
//   idle      nothing moves: what a level costs while the player looks at it
//   dragging  one object follows the pointer across its container on every step
//   shaking   every object moves a little on every step (the worst case; no level does this)
// and, apart, building such a level and unloading it again.
//
// Counters: frame_% is the step's share of a 16.7 ms frame; overlaps are touching pairs, reports are
// hook calls per step.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace {

class Listener : public engine::Component {
 public:
  long* calls = nullptr;
  void OnOverlapBegin(engine::Collider2D&) override { ++*calls; }
  void OnOverlapStay(engine::Collider2D&) override { ++*calls; }
  void OnOverlapEnd(engine::Collider2D&) override { ++*calls; }
};

struct Level {
  engine::World world;
  engine::PhysicsWorld& physics = world.GetSystem<engine::PhysicsWorld>();
  std::vector<engine::SceneObject*> objects;
  long calls = 0;

  explicit Level(int n) {
    physics.SetGravity({0, 0});
    constexpr int kPerRow = 5, kPerContainer = kPerRow * kPerRow;
    constexpr float kSpacing = 0.9f, kContainerSize = 5.0f;
    int containers = (n + kPerContainer - 1) / kPerContainer;
    int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(containers))));
    for (int c = 0; c < containers; ++c) {
      float cx = static_cast<float>(c % columns) * 6.0f, cy = static_cast<float>(c / columns) * 6.0f;
      engine::SceneObject& box = world.CreateObject("Box");
      box.transform.SetPosition({cx, cy});
      box.AddComponent<engine::BoxCollider2D>().SetSize({kContainerSize, kContainerSize});
      for (int i = 0; i < kPerContainer && static_cast<int>(objects.size()) < n; ++i) {
        engine::SceneObject& o = world.CreateObject(std::to_string(objects.size()), &box.transform);
        o.transform.SetLocalPosition({(static_cast<float>(i % kPerRow) - 2) * kSpacing,
                                      (static_cast<float>(i / kPerRow) - 2) * kSpacing});
        o.AddComponent<engine::Rigidbody2D>().SetBodyType(engine::BodyType2D::Kinematic);
        auto& collider = o.AddComponent<engine::BoxCollider2D>();
        collider.SetIsTrigger(true);
        o.AddComponent<Listener>().calls = &calls;
        objects.push_back(&o);
      }
    }
    Step();
    Step();
  }
  void Step() { world.Frame(world.GetTime().fixedDeltaTime); }
};

enum class Motion { Idle, Dragging, Shaking };

void Run(benchmark::State& state, Motion motion) {
  engine::LogCapture quiet;
  Level level(static_cast<int>(state.range(0)));
  long step = 0;
  level.calls = 0;
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    ++step;
    float wave = static_cast<float>(std::sin(static_cast<double>(step) * 0.1));
    if (motion == Motion::Dragging) {
      level.objects[0]->transform.SetLocalPosition({wave * 2.0f, -1.8f});
    } else if (motion == Motion::Shaking) {
      for (std::size_t i = 0; i < level.objects.size(); ++i) {
        engine::Vec3 p = level.objects[i]->transform.LocalPosition();
        level.objects[i]->transform.SetLocalPosition({p.x + wave * 0.01f, p.y});
      }
    }
    level.Step();
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  double perStep = seconds / static_cast<double>(state.iterations());
  auto stats = level.physics.GetStats();
  state.counters["frame_%"] = perStep / (1.0 / 60.0) * 100.0;
  state.counters["overlaps"] = stats.overlaps;
  state.counters["candidates"] = stats.candidatePairs;
  state.counters["reports"] = static_cast<double>(level.calls) / static_cast<double>(state.iterations());
  state.SetComplexityN(state.range(0));
}

// Building the level, two steps, and tearing it down again: every collider leaves with its ends.
void BM_BuildAndUnload(benchmark::State& state) {
  engine::LogCapture quiet;
  for (auto _ : state) {
    Level level(static_cast<int>(state.range(0)));
    benchmark::DoNotOptimize(level.calls);
  }
  state.SetComplexityN(state.range(0));
}

void BM_StepIdle(benchmark::State& state) { Run(state, Motion::Idle); }
void BM_StepDragging(benchmark::State& state) { Run(state, Motion::Dragging); }
void BM_StepShaking(benchmark::State& state) { Run(state, Motion::Shaking); }

#define PHYSICS_SIZES ->Arg(50)->Arg(200)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond)->Complexity()
BENCHMARK(BM_StepIdle) PHYSICS_SIZES;
BENCHMARK(BM_StepDragging) PHYSICS_SIZES;
BENCHMARK(BM_StepShaking) PHYSICS_SIZES;
BENCHMARK(BM_BuildAndUnload)->Arg(200)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace

BENCHMARK_MAIN();
