// Scene load: a scene change to the playground and to the generated 100-object level, from disk, with
// the asset cache emptied first so every sprite is read and rasterised again (a level's own art is new
// when it is first played), up to and including its first drawn frame on a 1280 x 720 offscreen target.
// Each change is taken apart step by step:
//   read, parse, build (objects, fields, the assets they name), resolve (references),
//   replace (the old scene unloaded, the new one's creation hooks), first frame (before-first-frame
//   hooks, the frame, drawing it: textures made from the sprites' rasters).
// Beside it, in the same loop, each distinct sprite of the scene is loaded on its own (read, decoded and
// rasterised at its natural size) to tell the share of the change spent rasterising sprites.
#include <benchmark/benchmark.h>

#include <set>

#include "bench/level_rig.h"
#include "engine/render/render_target.h"
#include "engine/render/sprite_renderer.h"

namespace {

bool gSmoke = false;

struct Change {
  std::string scene;  // what is loaded
  std::string other;  // what it replaces
  bool cold = true;   // the asset cache emptied first (else: as in the game, what the last scene used stays)
};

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
  int spriteCount = 0;
  std::vector<double> totals;
  for (auto _ : state) {
    state.PauseTiming();
    rig.Load(change.other);
    rig.world.Frame(bench::kFrameSeconds);
    if (change.cold) engine::AssetStore::Instance().Clear();
    std::string error;
    std::unique_ptr<engine::RenderTarget> target =
        engine::CreateOffscreenTarget(bench::kScreenWidth, bench::kScreenHeight, error);
    if (!target) return bench::Fail(state, error);
    state.ResumeTiming();

    double t0 = bench::Now();
    rig.Load(change.scene);
    double t1 = bench::Now();
    render.SetTarget(target.get());
    rig.world.Frame(bench::kFrameSeconds);
    double t2 = bench::Now();

    state.PauseTiming();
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
    std::set<std::string> paths;
    rig.world.ForEachObject([&](engine::SceneObject& o) {
      for (auto* r : o.GetComponents<engine::SpriteRenderer>())
        if (r->sprite) paths.insert(r->sprite->Path());
    });
    spriteCount = static_cast<int>(paths.size());
    for (const std::string& p : paths) {
      double s0 = bench::Now();
      engine::SpritePtr sprite = engine::LoadSprite(p, error);
      sum.sprites += bench::Now() - s0;
      if (!sprite) return bench::Fail(state, error);
    }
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
  // Rasterising: the sprites' own rasters (inside build) and the textures the first frame makes of them.
  double firstDrawExtra = std::max(0.0, sum.firstFrame - sum.warmFrame);
  state.counters["raster_share"] = (sum.sprites + firstDrawExtra) / sum.total;
  bench::Spread spread = bench::SpreadOf(totals);
  state.counters["total_min_ms"] = spread.min * 1e3;
  state.counters["total_med_ms"] = spread.median * 1e3;
  state.counters["total_max_ms"] = spread.max * 1e3;
  state.counters["sprites"] = spriteCount;
  state.counters["objects"] = rig.world.ObjectCount();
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
  for (auto [name, change] : {std::pair{"scene_change/playground", &playground}, std::pair{"scene_change/level100", &toLevel},
                              std::pair{"scene_change_warm/playground", &playgroundWarm},
                              std::pair{"scene_change_warm/level100", &toLevelWarm}})
    benchmark::RegisterBenchmark(name, [change](benchmark::State& s) { BM_SceneChange(s, *change); })
        ->Iterations(gSmoke ? 1 : 20)
        ->Unit(benchmark::kMillisecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return bench::ExitCode();
}
