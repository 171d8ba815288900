// Drawing, reported apart from the frame cost, to a 1280 x 720 offscreen target with SDL's software
// renderer. Only the drawing is timed (clear, sprites by draw order, the screen-space layers, present);
// the frames in between run without a target.
// - drawing/100: the generated 100-object level, its object dragged as in the frame benchmark.
// - drawing_hud/...: level 1 as the game plays it (booted through the boot scene, the HUD template on
//   it), with nothing open, then with the settings panel, the hint panel and the win panel open (each
//   after its opening animation is over).
//
// Beside each, in the same loop, the floor: plain SDL drawing the same frame on the same renderer: the
// same textured quads and text pieces with their colour and alpha, the same filled rectangles with
// their colour and blend mode, in the same order, then present. The calls are the engine's own of the
// same frame, recorded by this program's definitions of the SDL functions, which pass every call on
// to SDL's.
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <SDL.h>

#include <functional>

#include "bench/level_rig.h"
#include "engine/platform/open_address.h"
#include "engine/platform/platform.h"
#include "engine/prefs/preference_store.h"
#include "engine/render/render_target.h"
#include "game/hud/game_view.h"
#include "game/shell/boot_target.h"
#include "game/shell/entry_controller.h"
#include "outside/services.h"

namespace {

bool gSmoke = false;

struct DrawCall {
  enum class Kind { CopyEx, Copy, Fill } kind;
  SDL_Texture* texture = nullptr;  // copies
  SDL_FRect dst{};                 // CopyEx and Fill (a fill of the whole viewport when `whole`)
  SDL_Rect dstInt{};               // Copy
  bool whole = false;
  double angle = 0;
  SDL_RendererFlip flip = SDL_FLIP_NONE;
  SDL_BlendMode blend = SDL_BLENDMODE_NONE;  // fills
  Uint8 r = 0, g = 0, b = 0, a = 0;
};
struct Recording {
  bool on = false;
  SDL_Renderer* renderer = nullptr;
  std::vector<DrawCall> calls;
  int quads = 0;
};
Recording gRecording;

template <typename F>
F Real(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}
using CopyExF = int (*)(SDL_Renderer*, SDL_Texture*, const SDL_Rect*, const SDL_FRect*, double, const SDL_FPoint*,
                        SDL_RendererFlip);
using Copy = int (*)(SDL_Renderer*, SDL_Texture*, const SDL_Rect*, const SDL_Rect*);
using FillF = int (*)(SDL_Renderer*, const SDL_FRect*);
using Fill = int (*)(SDL_Renderer*, const SDL_Rect*);
CopyExF RealCopyExF() {
  static CopyExF real = Real<CopyExF>("SDL_RenderCopyExF");
  return real;
}
Copy RealCopy() {
  static Copy real = Real<Copy>("SDL_RenderCopy");
  return real;
}
FillF RealFillF() {
  static FillF real = Real<FillF>("SDL_RenderFillRectF");
  return real;
}
Fill RealFill() {
  static Fill real = Real<Fill>("SDL_RenderFillRect");
  return real;
}

void RecordTextureMods(DrawCall& c) {
  SDL_GetTextureColorMod(c.texture, &c.r, &c.g, &c.b);
  SDL_GetTextureAlphaMod(c.texture, &c.a);
}
void RecordDrawState(SDL_Renderer* renderer, DrawCall& c) {
  SDL_GetRenderDrawColor(renderer, &c.r, &c.g, &c.b, &c.a);
  SDL_GetRenderDrawBlendMode(renderer, &c.blend);
}

}  // namespace

// The engine draws sprites with RenderCopyExF (whole textures), text pieces with RenderCopy, and
// clears and panels' plain rectangles with the fills; anything else would show up as a missing call.
extern "C" int SDL_RenderCopyExF(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* src,
                                 const SDL_FRect* dst, double angle, const SDL_FPoint* center,
                                 SDL_RendererFlip flip) {
  if (gRecording.on && dst && !src && !center) {
    DrawCall c{DrawCall::Kind::CopyEx};
    c.texture = texture, c.dst = *dst, c.angle = angle, c.flip = flip;
    RecordTextureMods(c);
    gRecording.renderer = renderer;
    gRecording.calls.push_back(c);
    ++gRecording.quads;
  }
  return RealCopyExF()(renderer, texture, src, dst, angle, center, flip);
}

extern "C" int SDL_RenderCopy(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* src, const SDL_Rect* dst) {
  if (gRecording.on && dst && !src) {
    DrawCall c{DrawCall::Kind::Copy};
    c.texture = texture, c.dstInt = *dst;
    RecordTextureMods(c);
    gRecording.renderer = renderer;
    gRecording.calls.push_back(c);
  }
  return RealCopy()(renderer, texture, src, dst);
}

extern "C" int SDL_RenderFillRectF(SDL_Renderer* renderer, const SDL_FRect* rect) {
  if (gRecording.on) {
    DrawCall c{DrawCall::Kind::Fill};
    if (rect) c.dst = *rect;
    c.whole = !rect;
    RecordDrawState(renderer, c);
    gRecording.renderer = renderer;
    gRecording.calls.push_back(c);
  }
  return RealFillF()(renderer, rect);
}

extern "C" int SDL_RenderFillRect(SDL_Renderer* renderer, const SDL_Rect* rect) {
  if (gRecording.on) {
    DrawCall c{DrawCall::Kind::Fill};
    if (rect) c.dst = {static_cast<float>(rect->x), static_cast<float>(rect->y), static_cast<float>(rect->w),
                       static_cast<float>(rect->h)};
    c.whole = !rect;
    RecordDrawState(renderer, c);
    gRecording.renderer = renderer;
    gRecording.calls.push_back(c);
  }
  return RealFill()(renderer, rect);
}

namespace {

// The floor's frame: what SDL needs at the least to put the same frame on the same target.
void DrawFloor(const Recording& rec) {
  SDL_Renderer* r = rec.renderer;
  for (const DrawCall& c : rec.calls) {
    switch (c.kind) {
      case DrawCall::Kind::CopyEx:
        SDL_SetTextureColorMod(c.texture, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(c.texture, c.a);
        RealCopyExF()(r, c.texture, nullptr, &c.dst, c.angle, nullptr, c.flip);
        break;
      case DrawCall::Kind::Copy:
        SDL_SetTextureColorMod(c.texture, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(c.texture, c.a);
        RealCopy()(r, c.texture, nullptr, &c.dstInt);
        break;
      case DrawCall::Kind::Fill:
        SDL_SetRenderDrawBlendMode(r, c.blend);
        SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
        RealFillF()(r, c.whole ? nullptr : &c.dst);
        break;
    }
  }
  SDL_RenderPresent(r);
}

// Times `draw` (the engine's drawing of the frame `frame` just ran) against the floor replaying it,
// over repetitions: min / median / max of each repetition's median, and of their ratio.
void MeasureDrawing(benchmark::State& state, engine::RenderSystem& render, engine::RenderTarget& target,
                    const std::function<void()>& frame) {
  std::vector<double> draws, repDraws, repFloors, drawMed, floorMed, ratios;
  draws.reserve(static_cast<std::size_t>(state.max_iterations));
  const int reps = gSmoke ? 1 : 15;
  const std::size_t perRep = std::max<std::size_t>(1, static_cast<std::size_t>(state.max_iterations) / reps);
  std::size_t calls = 0;
  for (auto _ : state) {
    frame();
    render.SetTarget(&target);
    gRecording.calls.clear();
    gRecording.quads = 0;
    gRecording.on = true;
    double t0 = bench::Now();
    render.Draw();
    double t1 = bench::Now();
    gRecording.on = false;
    // The floor draws the frame the engine just drew (the recording's own cost is left out of neither:
    // it happens only while the engine draws, and is a few stores a call).
    double f0 = bench::Now();
    if (gRecording.renderer) DrawFloor(gRecording);
    double f1 = bench::Now();
    render.SetTarget(nullptr);
    calls = gRecording.calls.size();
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
  if (gRecording.quads == 0) return bench::Fail(state, "no quad was recorded: the floor drew nothing");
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
  state.counters["quads"] = static_cast<double>(gRecording.quads);
  state.counters["calls"] = static_cast<double>(calls);
  bench::Spread s = bench::SpreadOf(draws);
  state.counters["draw_p50_ms"] = s.median * 1e3;
  state.counters["draw_p99_ms"] = s.p99 * 1e3;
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
  MeasureDrawing(state, *rig.render, *target, [&] { rig.Frame(); });
  state.counters["sprites_drawn"] = static_cast<double>(rig.render->BuildDrawList().size());
}

// Level 1 as the game runs it: the services made by the boot scene (its consent already answered, as
// on any launch after the first), then the level, with the HUD it includes.
struct GameRig {
  std::string dataDir;
  std::unique_ptr<engine::Platform> platform;
  std::unique_ptr<engine::PreferenceStore> prefs;
  std::unique_ptr<engine::World> world;
  GameView* view = nullptr;

  std::string Start(const std::string& level) {
    bench::InitEngine();
    dataDir = bench::ScratchDir() + "/game";
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    platform = std::make_unique<engine::Platform>(dataDir);
    engine::Platform::SetMain(platform.get());
    platform->SetScreenSize(bench::kScreenWidth, bench::kScreenHeight);
    platform->SetAddressOpener(engine::LogOnlyOpenAddress);
    prefs = std::make_unique<engine::PreferenceStore>(dataDir);
    engine::PreferenceStore::SetMain(prefs.get());
    prefs->SetInt(Entry::EntryController::ShowGdprKey, 1);
    world = std::make_unique<engine::World>();
    world->GetRandom().Seed(1);
    bench::Content().Attach(*world);
    outside::Options services;
    services.assetsDir = PUTAWAY_DEFAULT_ASSETS;
    services.dataDir = dataDir;
    std::string error;
    if (!outside::Services::Create(*world, services, error)) return error;
    world->GetSystem<engine::RenderSystem>().SetScreenSize({bench::kScreenWidth, bench::kScreenHeight});
    if (std::string e = world->LoadSceneNow(Entry::StartScene(*world, level)); !e.empty()) return e;
    // The boot scene's 6 s, the level's opening curtain and its start delay.
    Seconds(12);
    world->ForEachObject([&](engine::SceneObject& o) {
      if (!view) view = o.GetComponent<GameView>();
    });
    if (!view) return "level " + level + " has no HUD after 12 s";
    return {};
  }
  ~GameRig() {
    world.reset();
    if (prefs) engine::PreferenceStore::SetMain(nullptr);
    if (platform) engine::Platform::SetMain(nullptr);
  }
  void Frame() { world->Frame(bench::kFrameSeconds); }
  void Seconds(double s) {
    for (int i = 0; i < static_cast<int>(s / bench::kFrameSeconds); ++i) Frame();
  }
};

enum class Panel { None, Settings, Hint, Win };

void BM_DrawingHud(benchmark::State& state, Panel panel) {
  GameRig rig;
  if (std::string e = rig.Start("1"); !e.empty()) return bench::Fail(state, e);
  switch (panel) {
    case Panel::None: break;
    case Panel::Settings: rig.view->OpenSetting(); break;
    case Panel::Hint: rig.view->Hint(); break;
    case Panel::Win: rig.view->ShowWin(); break;
  }
  rig.Seconds(gSmoke ? 0.1 : 3);  // the panel's opening animation (the win panel comes 1 s late)
  std::string error;
  auto target = engine::CreateOffscreenTarget(bench::kScreenWidth, bench::kScreenHeight, error);
  if (!target) return bench::Fail(state, error);
  auto& render = rig.world->GetSystem<engine::RenderSystem>();
  render.SetTarget(target.get());
  render.Draw();  // textures made once
  render.SetTarget(nullptr);
  MeasureDrawing(state, render, *target, [&] { rig.Frame(); });
  state.counters["sprites_drawn"] = static_cast<double>(render.BuildDrawList().size());
  // PUTAWAY_BENCH_PICTURES=DIR keeps the last frame of each case, to look at what was measured.
  if (const char* dir = std::getenv("PUTAWAY_BENCH_PICTURES"))
    if (std::string e = target->SavePng(std::string(dir) + "/drawing_hud_" + std::to_string(static_cast<int>(panel)) + ".png");
        !e.empty())
      bench::Fail(state, e);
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
  for (auto [name, panel] : {std::pair{"level", Panel::None}, std::pair{"settings", Panel::Settings},
                             std::pair{"hint", Panel::Hint}, std::pair{"win", Panel::Win}}) {
    if (gSmoke && panel != Panel::Settings) continue;  // each case boots the game: one is enough to keep it working
    benchmark::RegisterBenchmark((std::string("drawing_hud/") + name).c_str(), BM_DrawingHud, panel)
        ->Iterations(gSmoke ? 3 : 600)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return bench::ExitCode();
}
