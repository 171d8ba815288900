// Drawing, reported apart from the frame cost: the generated 100-object level (with its object dragged,
// as in the frame benchmark) drawn to a 1280 x 720 offscreen target with SDL's software renderer. Only
// the drawing is timed (clear, sprites by draw order, the screen-space layers, present); the frames in
// between run without a target.
#include <benchmark/benchmark.h>

#include "bench/level_rig.h"
#include "engine/render/render_target.h"

namespace {

bool gSmoke = false;

void BM_Drawing(benchmark::State& state) {
  bench::LevelRig rig(static_cast<int>(state.range(0)));
  std::string error;
  auto target = engine::CreateOffscreenTarget(bench::kScreenWidth, bench::kScreenHeight, error);
  if (!target) return bench::Fail(state, error);
  rig.Frames(gSmoke ? 2 : 240);
  rig.render->SetTarget(target.get());
  rig.render->Draw();  // textures made once
  rig.render->SetTarget(nullptr);

  std::vector<double> draws;
  draws.reserve(static_cast<std::size_t>(state.max_iterations));
  for (auto _ : state) {
    rig.Frame();
    rig.render->SetTarget(target.get());
    double t0 = bench::Now();
    rig.render->Draw();
    double t1 = bench::Now();
    rig.render->SetTarget(nullptr);
    state.SetIterationTime(t1 - t0);
    draws.push_back(t1 - t0);
  }
  bench::Spread s = bench::SpreadOf(draws);
  state.counters["draw_p50_ms"] = s.median * 1e3;
  state.counters["draw_p99_ms"] = s.p99 * 1e3;
  state.counters["sprites_drawn"] = static_cast<double>(rig.render->BuildDrawList().size());
}

}  // namespace

int main(int argc, char** argv) {
  gSmoke = bench::SmokeRun(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RegisterBenchmark("drawing", BM_Drawing)
      ->Arg(100)
      ->Iterations(gSmoke ? 3 : 600)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return bench::ExitCode();
}
