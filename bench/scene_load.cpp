// Scene load: a scene change to the playground and to the generated 100-object level, from disk, with
// the asset cache emptied first so every sprite is read and rasterised again (a level's own art is new
// when it is first played), up to and including its first drawn frame on a 1280 x 720 offscreen target.
// Each change is taken apart step by step:
//   read, parse, build (objects, fields, the assets they name), resolve (references),
//   replace (the old scene unloaded, the new one's creation hooks), first frame (before-first-frame
//   hooks, the frame, drawing it: textures made from the sprites' rasters).
// Sprites are rasterised when first drawn, so a cold change pays for them in its first frame; the time
// spent rasterising is read off the engine's own counters.
//
// Cold changes are measured three ways as to the rasters kept on disk between runs: with that cache off
// (the engine's own cost), with an empty one (a first launch: every raster is made and written) and with
// one filled by an earlier change (later launches: the rasters are read back).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "bench/level_rig.h"
#include "engine/render/render_target.h"
#include "engine/render/sprite_raster_cache.h"

namespace {

bool gSmoke = false;

// The rasters kept on disk between runs, as a cold change finds them.
enum class Disk { Off, Empty, Filled };

struct Change {
  std::string scene;  // what is loaded
  std::string other;  // what it replaces
  bool cold = true;   // the asset cache emptied first (else: as in the game, what the last scene used stays)
  Disk disk = Disk::Off;
};

std::string DiskCacheDir() { return bench::ScratchDir() + "/raster-cache"; }

void BM_SceneChange(benchmark::State& state, const Change& change) {
  bench::WorldRig rig;
  const engine::SceneLoader& loader = rig.loader;
  auto fileOf = [&](const std::string& name) { return loader.HasScene(name) ? loader.FileOf(name) : name; };
  engine::SceneLoadSteps steps;
  double buildTotal = 0;
  rig.world.SetSceneLoader([&](engine::World& w, const std::string& name, engine::StagedScene& out) {
    double t0 = bench::Now();
    std::string error = loader.BuildFile(w, fileOf(name), out, &steps);
    buildTotal = bench::Now() - t0;
    return error;
  });
  auto& render = rig.world.GetSystem<engine::RenderSystem>();

  struct Sum {
    double read = 0, parse = 0, build = 0, resolve = 0, replace = 0, firstFrame = 0, warmFrame = 0, total = 0,
           sprites = 0;
  } sum;
  std::vector<double> totals;
  long rasterised = 0, cacheHits = 0;
  std::filesystem::remove_all(DiskCacheDir());
  engine::SetSpriteRasterCacheDirectory(change.disk == Disk::Off ? "" : DiskCacheDir());
  if (change.disk == Disk::Filled) {
    // Filled by one drawn frame of the scene, as a first launch leaves it.
    std::string error;
    std::unique_ptr<engine::RenderTarget> target =
        engine::CreateOffscreenTarget(bench::kScreenWidth, bench::kScreenHeight, error);
    if (!target) return bench::Fail(state, error);
    engine::AssetStore::Instance().Clear();
    rig.Load(change.scene);
    render.SetTarget(target.get());
    rig.world.Frame(bench::kFrameSeconds);
    render.SetTarget(nullptr);
  }
  for (auto _ : state) {
    state.PauseTiming();
    rig.Load(change.other);
    rig.world.Frame(bench::kFrameSeconds);
    if (change.cold) engine::AssetStore::Instance().Clear();
    if (change.disk == Disk::Empty) std::filesystem::remove_all(DiskCacheDir());
    std::string error;
    std::unique_ptr<engine::RenderTarget> target =
        engine::CreateOffscreenTarget(bench::kScreenWidth, bench::kScreenHeight, error);
    if (!target) return bench::Fail(state, error);
    engine::SpriteRasterCounters before = engine::SpriteRasterStats();
    state.ResumeTiming();

    double t0 = bench::Now();
    rig.Load(change.scene);
    double t1 = bench::Now();
    render.SetTarget(target.get());
    rig.world.Frame(bench::kFrameSeconds);
    double t2 = bench::Now();

    state.PauseTiming();
    const engine::SpriteRasterCounters& after = engine::SpriteRasterStats();
    sum.sprites += after.rasterSeconds - before.rasterSeconds;
    rasterised += after.rasterised - before.rasterised;
    cacheHits += after.cacheHits - before.cacheHits;
    rig.world.Frame(bench::kFrameSeconds);
    double t3 = bench::Now();
    render.SetTarget(nullptr);
    sum.read += steps.read;
    sum.parse += steps.parse;
    sum.build += steps.build;
    sum.resolve += steps.resolve;
    sum.replace += (t1 - t0) - buildTotal;
    sum.firstFrame += t2 - t1;
    sum.warmFrame += t3 - t2;
    sum.total += t2 - t0;
    totals.push_back(t2 - t0);
    target.reset();
    state.ResumeTiming();
  }
  double n = static_cast<double>(state.iterations());
  auto ms = [n](double seconds) { return benchmark::Counter(seconds / n * 1e3); };
  state.counters["read_ms"] = ms(sum.read);
  state.counters["parse_ms"] = ms(sum.parse);
  state.counters["build_ms"] = ms(sum.build);
  state.counters["resolve_ms"] = ms(sum.resolve);
  state.counters["replace_ms"] = ms(sum.replace);
  state.counters["first_frame_ms"] = ms(sum.firstFrame);
  state.counters["warm_frame_ms"] = ms(sum.warmFrame);
  state.counters["total_ms"] = ms(sum.total);
  state.counters["sprite_raster_ms"] = ms(sum.sprites);
  state.counters["raster_share"] = sum.sprites / sum.total;
  state.counters["rasterised_per_change"] = static_cast<double>(rasterised) / n;
  state.counters["disk_hits_per_change"] = static_cast<double>(cacheHits) / n;
  bench::Spread spread = bench::SpreadOf(totals);
  state.counters["total_min_ms"] = spread.min * 1e3;
  state.counters["total_med_ms"] = spread.median * 1e3;
  state.counters["total_max_ms"] = spread.max * 1e3;
  state.counters["objects"] = rig.world.ObjectCount();
  engine::SetSpriteRasterCacheDirectory("");
}

}  // namespace

int main(int argc, char** argv) {
  gSmoke = bench::SmokeRun(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  bench::InitEngine();
  std::string level = bench::LevelScenePath(100);
  static const Change playground{"playground", level};
  static const Change toLevel{level, "playground"};
  static const Change playgroundWarm{"playground", level, false};
  static const Change toLevelWarm{level, "playground", false};
  static const Change firstLaunch{"playground", level, true, Disk::Empty};
  static const Change laterLaunch{"playground", level, true, Disk::Filled};
  for (auto [name, change] : {std::pair{"scene_change/playground", &playground}, std::pair{"scene_change/level100", &toLevel},
                              std::pair{"scene_change_warm/playground", &playgroundWarm},
                              std::pair{"scene_change_warm/level100", &toLevelWarm},
                              std::pair{"scene_change_first_launch/playground", &firstLaunch},
                              std::pair{"scene_change_later_launch/playground", &laterLaunch}})
    benchmark::RegisterBenchmark(name, [change](benchmark::State& s) { BM_SceneChange(s, *change); })
        ->Iterations(gSmoke ? 1 : 20)
        ->Unit(benchmark::kMillisecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return bench::ExitCode();
}
