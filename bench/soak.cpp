// Soak: 200 scene changes in a row, between the playground and the generated 100-object level, each
// played for ten frames drawn on a 1280 x 720 offscreen target, as a long session switches levels.
// Resident memory is read after the first round (both scenes loaded, drawn and cached once) and after
// the last change: a cache that keeps what it no longer needs shows as growth. "soak/capped" runs the
// same with the asset store's cap below one scene's sprites, so every change lets the other scene's
// sprites go and loads them again: eviction and reloading must not grow either.
#include <benchmark/benchmark.h>

#include <fstream>
#include <unistd.h>

#include "bench/level_rig.h"
#include "engine/render/render_target.h"

namespace {

bool gSmoke = false;

double ResidentMb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void BM_Soak(benchmark::State& state, std::size_t cap) {
  const int changes = gSmoke ? 6 : 200;
  engine::AssetStore::Instance().SetByteCap(cap);
  long evictions = 0;
  for (auto _ : state) {
    bench::WorldRig rig;
    std::string error;
    std::unique_ptr<engine::RenderTarget> target =
        engine::CreateOffscreenTarget(bench::kScreenWidth, bench::kScreenHeight, error);
    if (!target) return bench::Fail(state, error);
    auto& render = rig.world.GetSystem<engine::RenderSystem>();
    render.SetTarget(target.get());
    const std::string scenes[] = {"playground", bench::LevelScenePath(100)};
    double afterFirstRound = 0, peak = 0;
    for (int i = 0; i < changes; ++i) {
      std::size_t cachedBefore = engine::AssetStore::Instance().CachedCount();
      rig.Load(scenes[i % 2]);
      if (engine::AssetStore::Instance().CachedCount() < cachedBefore) ++evictions;
      for (int f = 0; f < 10; ++f) rig.world.Frame(bench::kFrameSeconds);
      double now = ResidentMb();
      peak = std::max(peak, now);
      if (i == 1) afterFirstRound = now;
    }
    double last = ResidentMb();
    render.SetTarget(nullptr);
    state.counters["changes"] = changes;
    state.counters["rss_after_first_round_mb"] = afterFirstRound;
    state.counters["rss_last_mb"] = last;
    state.counters["rss_peak_mb"] = peak;
    state.counters["rss_growth_mb"] = last - afterFirstRound;
  }
  state.counters["asset_bytes_cap_mb"] = static_cast<double>(cap) / (1024.0 * 1024.0);
  state.counters["changes_that_shrank_the_store"] = static_cast<double>(evictions);
  engine::AssetStore::Instance().SetByteCap(engine::AssetStore::kDefaultByteCap);
}

}  // namespace

int main(int argc, char** argv) {
  gSmoke = bench::SmokeRun(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  bench::InitEngine();
  benchmark::RegisterBenchmark("soak", BM_Soak, engine::AssetStore::kDefaultByteCap)
      ->Iterations(1)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("soak/capped", BM_Soak, std::size_t{2} << 20)->Iterations(1)->Unit(benchmark::kMillisecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return bench::ExitCode();
}
