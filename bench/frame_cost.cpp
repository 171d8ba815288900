// Frame cost: everything a frame does but drawing (pointer, hooks, timed sequences, tweens, fixed steps
// with overlap reports, the draw-order sort and the draw list) on the generated level with one object
// dragged the whole time, and beside it, in the same loop, the bare Box2D step of the same bodies.
// Interleaving the two keeps their ratio fair on a noisy machine.
//
//   bench_frame_cost [--smoke] [benchmark flags]
//   bench_frame_cost --callgrind-frames=N [--objects=M]   runs N frames of the level (100 objects) in
//       one function, RunMeasuredFrames, for callgrind's --toggle-collect
#include <benchmark/benchmark.h>

#include "bench/level_rig.h"

namespace {

bool gSmoke = false;
constexpr int kWarmupFrames = 240;  // 2 s: the pick-up's grow and tilt are over, caches are warm

void BM_Frame(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  bench::LevelRig rig(n);
  rig.Frames(gSmoke ? 4 : kWarmupFrames);
  bench::BareBox2D bare(rig.world, *rig.dragged);
  for (int i = 0; i < 50; ++i) bare.Step();  // resting bodies fall asleep, as the engine's did while warming up

  std::vector<double> frames, stepFrames, bareSteps;
  // Repetitions: the figures read as min / median / max of the repetitions' medians.
  const int reps = gSmoke ? 2 : 15;
  const std::size_t perRep = static_cast<std::size_t>(state.max_iterations) / static_cast<std::size_t>(reps);
  std::vector<double> repFrames, repSteps, frameMed, stepMed;
  frames.reserve(static_cast<std::size_t>(state.max_iterations));
  stepFrames.reserve(frames.capacity());
  bareSteps.reserve(frames.capacity());
  for (auto _ : state) {
    double t0 = bench::Now();
    bool stepped = rig.Frame();
    double t1 = bench::Now();
    state.SetIterationTime(t1 - t0);
    frames.push_back(t1 - t0);
    repFrames.push_back(t1 - t0);
    if (stepped) repSteps.push_back(t1 - t0);
    if (repFrames.size() == perRep) {
      frameMed.push_back(bench::SpreadOf(repFrames).median);
      stepMed.push_back(bench::SpreadOf(repSteps).median);
      repFrames.clear(), repSteps.clear();
    }
    if (stepped) {
      stepFrames.push_back(t1 - t0);
      double b0 = bench::Now();
      bare.Step();
      bareSteps.push_back(bench::Now() - b0);
    }
  }
  engine::PhysicsWorld::Stats stats = rig.world.GetSystem<engine::PhysicsWorld>().GetStats();
  bench::Spread f = bench::SpreadOf(frames), s = bench::SpreadOf(stepFrames), b = bench::SpreadOf(bareSteps);
  auto us = [](double seconds) { return benchmark::Counter(seconds * 1e6); };
  state.counters["frame_p50_us"] = us(f.median);
  state.counters["frame_p99_us"] = us(f.p99);
  state.counters["frame_max_us"] = us(f.max);
  state.counters["step_frame_p50_us"] = us(s.median);
  state.counters["step_frame_p99_us"] = us(s.p99);
  state.counters["bare_step_p50_us"] = us(b.median);
  state.counters["bare_step_p99_us"] = us(b.p99);
  auto put = [&](const std::string& name, std::vector<double>& v) {
    bench::Spread sp = bench::SpreadOf(v);
    state.counters[name + "_min_us"] = us(sp.min);
    state.counters[name + "_med_us"] = us(sp.median);
    state.counters[name + "_max_us"] = us(sp.max);
    state.counters[name + "_per_object_min_us"] = us(sp.min / n);
    state.counters[name + "_per_object_med_us"] = us(sp.median / n);
    state.counters[name + "_per_object_max_us"] = us(sp.max / n);
  };
  put("rep_frame", frameMed);
  put("rep_step_frame", stepMed);
  state.counters["objects"] = n;
  state.counters["bodies"] = bare.bodies;
  state.counters["overlaps"] = stats.overlaps;
  state.counters["candidate_pairs"] = stats.candidatePairs;
  state.counters["fixed_step_share"] = static_cast<double>(stepFrames.size()) / static_cast<double>(frames.size());
  if (rig.dragged->transform.Position() == engine::Vec3(0, 0, 0)) bench::Fail(state, "the object was not dragged");
}

// Kept out of line so callgrind can collect exactly these frames.
[[gnu::noinline]] void RunMeasuredFrames(bench::LevelRig& rig, int frames) {
  for (int i = 0; i < frames; ++i) rig.Frame();
}

int CallgrindMode(int frames, int objects) {
  bench::LevelRig rig(objects);
  rig.Frames(kWarmupFrames);
  RunMeasuredFrames(rig, frames);
  std::printf("frames %d\n", frames);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  gSmoke = bench::SmokeRun(argc, argv);
  std::string objects = bench::TakeFlag(argc, argv, "--objects");
  if (std::string n = bench::TakeFlag(argc, argv, "--callgrind-frames"); !n.empty())
    return CallgrindMode(std::stoi(n), objects.empty() ? 100 : std::stoi(objects));
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  struct Size {
    int objects;
    int frames;
  };
  std::vector<Size> sizes = gSmoke ? std::vector<Size>{{20, 20}}
                                   : std::vector<Size>{{100, 24000}, {1000, 6000}, {5000, 1500}};
  for (const Size& s : sizes)
    benchmark::RegisterBenchmark("frame", BM_Frame)
        ->Arg(s.objects)
        ->Iterations(s.frames)
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return bench::ExitCode();
}
