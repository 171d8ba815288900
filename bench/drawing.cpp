// Drawing, reported apart from the frame cost: the generated 100-object level (with its object dragged,
// as in the frame benchmark) drawn to a 1280 x 720 offscreen target with SDL's software renderer. Only
// the drawing is timed (clear, sprites by draw order, the screen-space layers, present); the frames in
// between run without a target.
//
// Beside it, in the same loop, the floor: plain SDL drawing the same textured quads in the same order
// on the same renderer (clear, one SDL_RenderCopyExF per quad with its colour and alpha, present). The
// quads are the engine's own calls of the same frame, recorded by this program's SDL_RenderCopyExF,
// which passes every call on to SDL's.
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <SDL.h>

#include "bench/level_rig.h"
#include "engine/render/render_target.h"

namespace {

bool gSmoke = false;

struct Quad {
  SDL_Texture* texture;
  SDL_FRect dst;
  double angle;
  SDL_RendererFlip flip;
  Uint8 r, g, b, a;
};
struct Recording {
  bool on = false;
  SDL_Renderer* renderer = nullptr;
  std::vector<Quad> quads;
};
Recording gRecording;

using CopyExF = int (*)(SDL_Renderer*, SDL_Texture*, const SDL_Rect*, const SDL_FRect*, double, const SDL_FPoint*,
                        SDL_RendererFlip);
CopyExF RealCopyExF() {
  static CopyExF real = reinterpret_cast<CopyExF>(dlsym(RTLD_NEXT, "SDL_RenderCopyExF"));
  return real;
}

}  // namespace

extern "C" int SDL_RenderCopyExF(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* src,
                                 const SDL_FRect* dst, double angle, const SDL_FPoint* center,
                                 SDL_RendererFlip flip) {
  if (gRecording.on && dst && !src && !center) {
    Quad q{texture, *dst, angle, flip, 0, 0, 0, 0};
    SDL_GetTextureColorMod(texture, &q.r, &q.g, &q.b);
    SDL_GetTextureAlphaMod(texture, &q.a);
    gRecording.renderer = renderer;
    gRecording.quads.push_back(q);
  }
  return RealCopyExF()(renderer, texture, src, dst, angle, center, flip);
}

namespace {

// The floor's frame: what SDL needs at the least to put the same quads on the same target.
void DrawFloor(const Recording& rec) {
  SDL_SetRenderDrawColor(rec.renderer, 0, 0, 0, 255);
  SDL_RenderClear(rec.renderer);
  for (const Quad& q : rec.quads) {
    SDL_SetTextureColorMod(q.texture, q.r, q.g, q.b);
    SDL_SetTextureAlphaMod(q.texture, q.a);
    RealCopyExF()(rec.renderer, q.texture, nullptr, &q.dst, q.angle, nullptr, q.flip);
  }
  SDL_RenderPresent(rec.renderer);
}

void BM_Drawing(benchmark::State& state) {
  bench::LevelRig rig(static_cast<int>(state.range(0)));
  std::string error;
  auto target = engine::CreateOffscreenTarget(bench::kScreenWidth, bench::kScreenHeight, error);
  if (!target) return bench::Fail(state, error);
  rig.Frames(gSmoke ? 2 : 240);
  rig.render->SetTarget(target.get());
  rig.render->Draw();  // textures made once
  rig.render->SetTarget(nullptr);

  std::vector<double> draws, floors, ratios, repDraws, repFloors;
  draws.reserve(static_cast<std::size_t>(state.max_iterations));
  const int reps = gSmoke ? 1 : 15;
  const std::size_t perRep = std::max<std::size_t>(1, static_cast<std::size_t>(state.max_iterations) / reps);
  std::vector<double> drawMed, floorMed;
  for (auto _ : state) {
    rig.Frame();
    rig.render->SetTarget(target.get());
    gRecording.quads.clear();
    gRecording.on = true;
    double t0 = bench::Now();
    rig.render->Draw();
    double t1 = bench::Now();
    gRecording.on = false;
    // The floor draws the frame the engine just drew (the recording's own cost left out of neither: it
    // happens only while the engine draws, and is a few stores a quad).
    double f0 = bench::Now();
    if (gRecording.renderer) DrawFloor(gRecording);
    double f1 = bench::Now();
    rig.render->SetTarget(nullptr);
    state.SetIterationTime(t1 - t0);
    draws.push_back(t1 - t0);
    repDraws.push_back(t1 - t0);
    repFloors.push_back(f1 - f0);
    if (repDraws.size() == perRep) {
      drawMed.push_back(bench::SpreadOf(repDraws).median);
      floorMed.push_back(bench::SpreadOf(repFloors).median);
      repDraws.clear(), repFloors.clear();
    }
  }
  for (std::size_t i = 0; i < drawMed.size(); ++i) ratios.push_back(drawMed[i] / floorMed[i]);
  if (gRecording.quads.empty()) return bench::Fail(state, "no quad was recorded: the floor drew nothing");
  bench::Spread dm = bench::SpreadOf(drawMed), fm = bench::SpreadOf(floorMed), rm = bench::SpreadOf(ratios);
  state.counters["draw_min_ms"] = dm.min * 1e3;
  state.counters["draw_med_ms"] = dm.median * 1e3;
  state.counters["draw_max_ms"] = dm.max * 1e3;
  state.counters["floor_min_ms"] = fm.min * 1e3;
  state.counters["floor_med_ms"] = fm.median * 1e3;
  state.counters["floor_max_ms"] = fm.max * 1e3;
  state.counters["ratio_min"] = rm.min;
  state.counters["ratio_med"] = rm.median;
  state.counters["ratio_max"] = rm.max;
  state.counters["quads"] = static_cast<double>(gRecording.quads.size());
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
