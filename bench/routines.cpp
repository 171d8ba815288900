// Timed sequences against hand-written state machines doing the same: 1,000 objects, each waiting a
// while (Seconds) and then sliding its local position over 0.3 s (the toolkit's SlideLocal, one write a
// frame), over and over, so about half slide and the rest wait at any time.
//
// Two hand-written versions, each in a world of its own:
// - per object: each object has a state-machine component whose per-frame hook does its own object's
//   step. This is the like-for-like one: a sequence belongs to a component of its object, and the world
//   stops it when that object is deactivated or destroyed, as it skips such a component's hook.
// - batched: one component updates a plain array of 1,000 machines from one per-frame hook. The
//   cheapest form there is, with nothing per object (deactivating an object does not stop its machine).
// The three worlds run in the same loop, one frame each in turn, so their ratios hold on a noisy machine.
//
//   bench_routines                         the timed figures
//   bench_routines --callgrind-frames=N --world=sequences|objects|batched
//                                          N frames of one world inside RunMeasuredFrames (for callgrind)
#include <benchmark/benchmark.h>

#include <cstring>

#include "bench/level_rig.h"
#include "game/toolkit/sequences.h"

namespace {

bool gSmoke = false;
constexpr float kSlide = 0.3f;
constexpr double kStep = 1.0 / 120.0;
constexpr int kObjects = 1000;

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

// One shuttle's state, advanced once a frame: what both hand-written versions run.
struct Machine {
  engine::Transform* t = nullptr;
  int index = 0;
  bool sliding = false;
  bool far = false;
  double since = 0;

  [[gnu::always_inline]] void Step(double now) {
    if (!sliding) {
      if (now + 1e-6 < since + WaitOf(index)) return;  // the scheduler's tolerance
      sliding = true;
      since = now;
    }
    double e = now - since;
    engine::Vec3 a = EndOf(index, far), b = EndOf(index, !far);
    if (e < kSlide) {
      t->SetLocalPosition(a + (b - a) * std::clamp(static_cast<float>(e / kSlide), 0.0f, 1.0f));
    } else {
      t->SetLocalPosition(b);
      far = !far;
      sliding = false;
      since = now;
    }
  }
};

class ShuttleMachine : public engine::Component {
 public:
  Machine machine;
  void OnStart() override {
    machine.t = &GetTransform();
    machine.since = GetWorld().GetTime().time;
  }
  void OnUpdate() override { machine.Step(GetWorld().GetTime().time); }
};

class ShuttleMachines : public engine::Component {
 public:
  std::vector<Machine> machines;
  void OnStart() override {
    double now = GetWorld().GetTime().time;
    for (Machine& m : machines) m.since = now;
  }
  void OnUpdate() override {
    const double now = GetWorld().GetTime().time;
    for (Machine& m : machines) m.Step(now);
  }
};

struct Worlds {
  engine::World sequences, objects, batched;
  explicit Worlds(int n) {
    bench::InitEngine();
    for (int i = 0; i < n; ++i) sequences.CreateObject(std::to_string(i)).AddComponent<Shuttle>().index = i;
    for (int i = 0; i < n; ++i) objects.CreateObject(std::to_string(i)).AddComponent<ShuttleMachine>().machine.index = i;
    auto& all = batched.CreateObject("machines").AddComponent<ShuttleMachines>();
    for (int i = 0; i < n; ++i) {
      Machine m;
      m.t = &batched.CreateObject(std::to_string(i)).transform;
      m.index = i;
      all.machines.push_back(m);
    }
    for (int i = 0; i < 240; ++i) sequences.Frame(kStep), objects.Frame(kStep), batched.Frame(kStep);
  }
  // All three must have moved their objects the same way.
  bool Agree() {
    engine::Vec3 a = sequences.Roots().back()->LocalPosition(), b = objects.Roots().back()->LocalPosition(),
                 c = batched.Roots().back()->LocalPosition();
    return (a - b).Length() <= 1e-3f && (a - c).Length() <= 1e-3f;
  }
};

void BM_Sequences(benchmark::State& state) {
  Worlds w(static_cast<int>(state.range(0)));
  const int reps = gSmoke ? 1 : 15;
  const std::size_t perRep = std::max<std::size_t>(1, static_cast<std::size_t>(state.max_iterations) / reps);
  // Each repetition's mean frame: the sequences' frames are not alike (a group of them ends its wait
  // together and starts its slides), so the mean, not the median, is what a frame costs on average.
  std::vector<double> seq, obj, bat, seqMed, objMed, batMed;
  for (auto _ : state) {
    double t0 = bench::Now();
    w.sequences.Frame(kStep);
    double t1 = bench::Now();
    w.objects.Frame(kStep);
    double t2 = bench::Now();
    w.batched.Frame(kStep);
    double t3 = bench::Now();
    state.SetIterationTime(t1 - t0);
    seq.push_back(t1 - t0), obj.push_back(t2 - t1), bat.push_back(t3 - t2);
    if (seq.size() == perRep) {
      seqMed.push_back(bench::SpreadOf(seq).mean);
      objMed.push_back(bench::SpreadOf(obj).mean);
      batMed.push_back(bench::SpreadOf(bat).mean);
      seq.clear(), obj.clear(), bat.clear();
    }
  }
  std::vector<double> ratio, batchedRatio;
  for (std::size_t i = 0; i < seqMed.size(); ++i) {
    ratio.push_back(seqMed[i] / objMed[i]);
    batchedRatio.push_back(seqMed[i] / batMed[i]);
  }
  auto put = [&](const std::string& name, std::vector<double>& v, double scale) {
    bench::Spread s = bench::SpreadOf(v);
    state.counters[name + "_min"] = s.min * scale;
    state.counters[name + "_med"] = s.median * scale;
    state.counters[name + "_max"] = s.max * scale;
  };
  put("sequence_frame_us", seqMed, 1e6);
  put("object_machine_frame_us", objMed, 1e6);
  put("batched_machine_frame_us", batMed, 1e6);
  put("ratio", ratio, 1);
  put("batched_ratio", batchedRatio, 1);
  state.counters["sequences"] = w.sequences.Routines().RunningCount();
  if (!w.Agree()) bench::Fail(state, "the sequences and the state machines disagree");
}

[[gnu::noinline]] void RunMeasuredFrames(engine::World& world, int frames) {
  for (int i = 0; i < frames; ++i) world.Frame(kStep);
}

int CallgrindRun(int frames, const char* which) {
  Worlds w(kObjects);
  engine::World* world = !std::strcmp(which, "sequences") ? &w.sequences
                         : !std::strcmp(which, "objects") ? &w.objects
                         : !std::strcmp(which, "batched") ? &w.batched
                                                          : nullptr;
  if (!world) {
    std::fprintf(stderr, "bench_routines: --world is sequences, objects or batched\n");
    return 2;
  }
  RunMeasuredFrames(*world, frames);
  std::printf("frames %d world %s\n", frames, which);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  int callgrindFrames = 0;
  const char* world = "sequences";
  for (int i = 1; i < argc; ++i) {
    if (!std::strncmp(argv[i], "--callgrind-frames=", 19)) callgrindFrames = std::atoi(argv[i] + 19);
    if (!std::strncmp(argv[i], "--world=", 8)) world = argv[i] + 8;
  }
  if (callgrindFrames > 0) return CallgrindRun(callgrindFrames, world);
  gSmoke = bench::SmokeRun(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RegisterBenchmark("sequences", BM_Sequences)
      ->Arg(gSmoke ? 50 : kObjects)
      ->Iterations(gSmoke ? 20 : 15000)
      ->UseManualTime()
      ->Unit(benchmark::kMicrosecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return bench::ExitCode();
}
