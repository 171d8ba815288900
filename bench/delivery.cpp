// Overlap delivery against its floor. The engine's fixed step (sync, Box2D, pair tests, begin/stay/end
// delivery to the listening components) on the generated level with one object dragged, and beside it,
// in the same loop, the least such a step can cost: the bare Box2D step of the same bodies plus a walk
// of the same touching pairs calling one no-op virtual per side. The pairs come from a second copy of
// the level stepped in lockstep with a probe on every collider, so the measured level carries no probe.
//
// Listeners that wait on draw orders (ReNameCollider: SceneObject::HearStaysOnChangeOf) hear no stays in
// a step before which no draw order changed, so `delivery_orders_moving` runs the same with one draw
// order changed before every step (the background's, which decides nothing): every such listener then
// hears every stay, the most the step can cost while no component comes or goes.
//
//   bench_delivery [--smoke] [benchmark flags]
//   bench_delivery --callgrind-steps=N [--floor] [--orders-moving]   N steps of the level by hand
//       (RunMeasuredSteps), for callgrind's --toggle-collect on DeliverStep; with --floor, a probe on every
//       collider and the floor's walk (RunFloor) after each step; with --orders-moving, a draw order
//       changed before each step; prints the stay reports the steps delivered
#include <benchmark/benchmark.h>

#include <cstdio>
#include <utility>
#include <vector>

#include "bench/level_rig.h"
#include "engine/render/sprite_renderer.h"

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define PUTAWAY_CALLGRIND_ZERO_STATS() CALLGRIND_ZERO_STATS
#else
#define PUTAWAY_CALLGRIND_ZERO_STATS() std::fprintf(stderr, "bench_delivery: built without valgrind/callgrind.h: the count includes the warm-up\n")
#endif

namespace {

bool gSmoke = false;
constexpr int kWarmupFrames = 240;
constexpr float kStep = 0.02f;

// The floor's listener: one call that does nothing, but is not inlined away.
struct NoOp {
  virtual ~NoOp() = default;
  virtual void OnStay(engine::Collider2D& other);
};
[[gnu::noinline]] void NoOp::OnStay(engine::Collider2D& other) { benchmark::DoNotOptimize(&other); }

// Hears every stay of its object's collider and notes the pair's side; the floor calls its `floor`
// (which sits in the component, on the heap like the engine's listeners).
class PairProbe : public engine::Component {
 public:
  NoOp floor;
  std::vector<std::pair<PairProbe*, engine::Collider2D*>>* sink = nullptr;
  void OnOverlapStay(engine::Collider2D& other) override {
    if (sink) sink->push_back({this, &other});
  }
};

struct Floor {
  struct Side {
    NoOp* listener;
    engine::Collider2D* other;
  };
  std::vector<Side> sides;
  void Take(const std::vector<std::pair<PairProbe*, engine::Collider2D*>>& heard) {
    sides.clear();
    for (auto& [probe, other] : heard) sides.push_back({&probe->floor, other});
  }
};

[[gnu::noinline]] void RunFloor(Floor& floor) {
  for (const Floor::Side& s : floor.sides) s.listener->OnStay(*s.other);
}

struct Rigs {
  bench::LevelRig measured;
  bench::LevelRig probed;
  std::vector<std::pair<PairProbe*, engine::Collider2D*>> heard;
  engine::PhysicsWorld& physics;
  engine::PhysicsWorld& probePhysics;

  explicit Rigs(int n)
      : measured(n), probed(n), physics(measured.world.GetSystem<engine::PhysicsWorld>()),
        probePhysics(probed.world.GetSystem<engine::PhysicsWorld>()) {
    probed.world.ForEachObject([&](engine::SceneObject& o) {
      if (o.GetComponent<engine::Collider2D>()) o.AddComponent<PairProbe>().sink = &heard;
    });
    measured.Frames(gSmoke ? 4 : kWarmupFrames);
    probed.Frames(gSmoke ? 4 : kWarmupFrames);
  }
  // Steps the probed level once and hands the stays it heard to the floor.
  void Advance(Floor& floor) {
    heard.clear();
    probePhysics.FixedStep(kStep);
    floor.Take(heard);
  }
};

// The measured level's background renderer, whose draw order moves to open every draw-order gate.
engine::SpriteRenderer& BackgroundOf(engine::World& world) {
  engine::SceneObject* o = world.Find("Background");
  engine::SpriteRenderer* r = o ? o->GetComponent<engine::SpriteRenderer>() : nullptr;
  if (!r) {
    std::fprintf(stderr, "bench_delivery: the level scene has no Background renderer\n");
    std::exit(1);
  }
  return *r;
}
void MoveDrawOrder(engine::SpriteRenderer& r) { r.sortingOrder = r.sortingOrder == -100 ? -101 : -100; }

void RunDelivery(benchmark::State& state, bool ordersMoving) {
  const int n = static_cast<int>(state.range(0));
  Rigs rigs(n);
  engine::SpriteRenderer& background = BackgroundOf(rigs.measured.world);
  bench::BareBox2D bare(rigs.measured.world, *rigs.measured.dragged);
  for (int i = 0; i < 50; ++i) bare.Step();
  Floor floor;
  rigs.Advance(floor);

  // Repetitions of `perRep` steps each; every figure is min / median / max of the repetitions' medians.
  const int reps = gSmoke ? 2 : 15;
  const int perRep = static_cast<int>(state.max_iterations) / reps;
  std::vector<double> engineMed, floorMed, walkMed, bareMed;
  std::vector<double> engineSteps, floorSteps, walkSteps, bareSteps;
  double reports = 0, steps = 0;
  int inRep = 0;
  for (auto _ : state) {
    if (ordersMoving) MoveDrawOrder(background);
    double t0 = bench::Now();
    rigs.physics.FixedStep(kStep);
    double t1 = bench::Now();
    bare.Step();
    double t2 = bench::Now();
    RunFloor(floor);
    double t3 = bench::Now();
    state.SetIterationTime(t1 - t0);
    engineSteps.push_back(t1 - t0);
    bareSteps.push_back(t2 - t1);
    walkSteps.push_back(t3 - t2);
    floorSteps.push_back(t3 - t1);
    reports += rigs.physics.GetStats().overlaps;
    steps += 1;
    // The pointer moves on between steps, as in the game (2.4 frames a step at 120 Hz).
    rigs.measured.Frame();
    rigs.probed.Frame();
    rigs.Advance(floor);
    if (++inRep == perRep) {
      inRep = 0;
      engineMed.push_back(bench::SpreadOf(engineSteps).median);
      floorMed.push_back(bench::SpreadOf(floorSteps).median);
      walkMed.push_back(bench::SpreadOf(walkSteps).median);
      bareMed.push_back(bench::SpreadOf(bareSteps).median);
      engineSteps.clear(), floorSteps.clear(), walkSteps.clear(), bareSteps.clear();
    }
  }
  auto put = [&](const std::string& name, std::vector<double>& v) {
    bench::Spread s = bench::SpreadOf(v);
    state.counters[name + "_min_us"] = s.min * 1e6;
    state.counters[name + "_p50_us"] = s.median * 1e6;
    state.counters[name + "_max_us"] = s.max * 1e6;
  };
  put("engine_step", engineMed);
  put("floor", floorMed);
  put("floor_walk", walkMed);
  put("bare_step", bareMed);
  std::vector<double> ratios;
  for (std::size_t i = 0; i < engineMed.size(); ++i) ratios.push_back(engineMed[i] / floorMed[i]);
  bench::Spread r = bench::SpreadOf(ratios);
  state.counters["ratio_min"] = r.min;
  state.counters["ratio_p50"] = r.median;
  state.counters["ratio_max"] = r.max;
  state.counters["stay_reports_per_step"] = reports / steps;
  state.counters["floor_sides_per_step"] = static_cast<double>(floor.sides.size());
  state.counters["objects"] = n;
  if (floor.sides.empty()) bench::Fail(state, "the probe heard no stays: the level has no touching pairs");
}
void BM_Delivery(benchmark::State& state) { RunDelivery(state, false); }
void BM_DeliveryOrdersMoving(benchmark::State& state) { RunDelivery(state, true); }

// Kept out of line so callgrind can collect exactly these steps.
[[gnu::noinline]] void RunMeasuredSteps(engine::PhysicsWorld& physics) { physics.FixedStep(kStep); }

// Callgrind counts every DeliverStep of the process, so each count runs one level alone: the measured
// one with its frames' own steps switched off (the frames only move the pointer on), or the probed one
// for the floor's walk.
int CallgrindMode(int steps, int objects, bool floorOnly, bool ordersMoving) {
  bench::LevelRig rig(objects);
  rig.Frames(kWarmupFrames);
  engine::SpriteRenderer& background = BackgroundOf(rig.world);
  std::vector<std::pair<PairProbe*, engine::Collider2D*>> heard;
  if (floorOnly)
    rig.world.ForEachObject([&](engine::SceneObject& o) {
      if (o.GetComponent<engine::Collider2D>()) o.AddComponent<PairProbe>().sink = &heard;
    });
  engine::PhysicsWorld& physics = rig.world.GetSystem<engine::PhysicsWorld>();
  rig.world.GetTime().fixedDeltaTime = 1e9f;
  PUTAWAY_CALLGRIND_ZERO_STATS();  // the warm-up's deliveries are not counted
  Floor floor;
  double reports = 0, sides = 0;
  for (int i = 0; i < steps; ++i) {
    heard.clear();
    if (ordersMoving) MoveDrawOrder(background);
    RunMeasuredSteps(physics);
    reports += physics.GetStats().overlaps;
    if (floorOnly) {
      floor.Take(heard);
      RunFloor(floor);
      sides += static_cast<double>(floor.sides.size());
    }
    for (int f = 0; f < 2; ++f) rig.Frame();
  }
  std::printf("steps %d\nstay reports %.0f\nfloor sides %.0f\n", steps, reports, sides);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  gSmoke = bench::SmokeRun(argc, argv);
  std::string objects = bench::TakeFlag(argc, argv, "--objects");
  bool floorOnly = !bench::TakeFlag(argc, argv, "--floor").empty();
  bool ordersMoving = !bench::TakeFlag(argc, argv, "--orders-moving").empty();
  if (std::string n = bench::TakeFlag(argc, argv, "--callgrind-steps"); !n.empty())
    return CallgrindMode(std::stoi(n), objects.empty() ? 100 : std::stoi(objects), floorOnly, ordersMoving);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  struct Size {
    int objects;
    int steps;
  };
  std::vector<Size> sizes = gSmoke ? std::vector<Size>{{20, 20}} : std::vector<Size>{{100, 6000}, {5000, 450}};
  for (const Size& s : sizes)
    for (const auto& [name, run] : {std::pair<const char*, void (*)(benchmark::State&)>{"delivery", BM_Delivery},
                                    {"delivery_orders_moving", BM_DeliveryOrdersMoving}})
      benchmark::RegisterBenchmark(name, run)
          ->Arg(s.objects)
          ->Iterations(s.steps)
          ->UseManualTime()
          ->Unit(benchmark::kMicrosecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return bench::ExitCode();
}
