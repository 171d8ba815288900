// Timed sequences against hand-written state machines doing the same: 1,000 objects, each waiting a
// while (Seconds) and then sliding its local position over 0.3 s (the toolkit's SlideLocal, one write a
// frame), over and over, so about a third slide and the rest wait at any time. The state machines do the
// same sums in a plain array updated from one per-frame hook. Both worlds run in the same loop, one
// frame each in turn, so their ratio is fair on a noisy machine.
#include <benchmark/benchmark.h>

#include "bench/level_rig.h"
#include "game/toolkit/sequences.h"

namespace {

bool gSmoke = false;
constexpr float kSlide = 0.3f;
constexpr double kStep = 1.0 / 120.0;

float WaitOf(int i) { return 0.2f + 0.05f * static_cast<float>(i % 9); }
engine::Vec3 EndOf(int i, bool far) { return far ? engine::Vec3(1.0f + 0.001f * static_cast<float>(i), 2, 0) : engine::Vec3(); }

class Shuttle : public engine::Component {
 public:
  int index = 0;
  void OnStart() override { StartRoutine(Run()); }
  engine::Routine Run() {
    bool far = false;
    for (;;) {
      co_await engine::Seconds(WaitOf(index));
      engine::Transform& t = GetTransform();
      co_await SlideLocal(GetWorld(), t, EndOf(index, far), EndOf(index, !far), kSlide);
      far = !far;
    }
  }
};

// The same behaviour, written out by hand.
class ShuttleMachines : public engine::Component {
 public:
  struct Machine {
    engine::Transform* t;
    int index;
    bool sliding = false;
    bool far = false;
    double since = 0;
  };
  std::vector<Machine> machines;
  void OnStart() override {
    double now = GetWorld().GetTime().time;
    for (Machine& m : machines) m.since = now;
  }
  void OnUpdate() override {
    const double now = GetWorld().GetTime().time;
    for (Machine& m : machines) {
      if (!m.sliding) {
        if (now + 1e-6 < m.since + WaitOf(m.index)) continue;  // the scheduler's tolerance
        m.sliding = true;
        m.since = now;
      }
      double e = now - m.since;
      engine::Vec3 a = EndOf(m.index, m.far), b = EndOf(m.index, !m.far);
      if (e < kSlide) {
        m.t->SetLocalPosition(a + (b - a) * std::clamp(static_cast<float>(e / kSlide), 0.0f, 1.0f));
      } else {
        m.t->SetLocalPosition(b);
        m.far = !m.far;
        m.sliding = false;
        m.since = now;
      }
    }
  }
};

void BM_Sequences(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  bench::InitEngine();
  engine::World routines;
  for (int i = 0; i < n; ++i) routines.CreateObject(std::to_string(i)).AddComponent<Shuttle>().index = i;
  engine::World handWritten;
  auto& machines = handWritten.CreateObject("machines").AddComponent<ShuttleMachines>();
  for (int i = 0; i < n; ++i) machines.machines.push_back({&handWritten.CreateObject(std::to_string(i)).transform, i});
  for (int i = 0; i < 240; ++i) routines.Frame(kStep), handWritten.Frame(kStep);

  double routineTime = 0, machineTime = 0;
  for (auto _ : state) {
    double t0 = bench::Now();
    routines.Frame(kStep);
    double t1 = bench::Now();
    handWritten.Frame(kStep);
    double t2 = bench::Now();
    routineTime += t1 - t0;
    machineTime += t2 - t1;
    state.SetIterationTime(t1 - t0);
  }
  double frames = static_cast<double>(state.iterations());
  state.counters["sequences"] = routines.Routines().RunningCount();
  state.counters["sequence_frame_us"] = benchmark::Counter(routineTime / frames * 1e6);
  state.counters["machine_frame_us"] = benchmark::Counter(machineTime / frames * 1e6);
  state.counters["ratio"] = routineTime / machineTime;
  // Both must have moved their objects the same way.
  engine::Vec3 a = routines.Roots().back()->LocalPosition(), b = handWritten.Roots().back()->LocalPosition();
  if ((a - b).Length() > 1e-3f) bench::Fail(state, "the sequences and the state machines disagree");
}

}  // namespace

int main(int argc, char** argv) {
  gSmoke = bench::SmokeRun(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RegisterBenchmark("sequences", BM_Sequences)
      ->Arg(gSmoke ? 50 : 1000)
      ->Iterations(gSmoke ? 20 : 20000)
      ->UseManualTime()
      ->Unit(benchmark::kMicrosecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return bench::ExitCode();
}
