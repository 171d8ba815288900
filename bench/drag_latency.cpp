// Drag latency: the paper of the playground is pressed and then dragged by a script that jumps the
// pointer between points far apart (farther than the paper is wide), every frame drawn to a 1280 x 720
// offscreen target. After each frame the pixels under the pointer's recent positions tell where the
// paper was drawn: the latency is the number of frames between the pointer reaching a point and the
// paper being drawn there. The pixels without the paper come from a frame drawn with it hidden.
#include <benchmark/benchmark.h>

#include "bench/level_rig.h"
#include "engine/render/render_target.h"
#include "engine/render/sprite_renderer.h"

namespace {

bool gSmoke = false;

// Inside the area the playground keeps dragged objects in, each next point over 250 px away.
const engine::Vec2 kPath[] = {{250, 200}, {450, 500}, {700, 200}, {950, 500},
                              {1050, 250}, {800, 520}, {500, 180}, {300, 480}};
constexpr int kPathLength = sizeof(kPath) / sizeof(kPath[0]);
constexpr int kMaxLag = 3;

bool Differs(std::uint32_t a, std::uint32_t b) {
  int d = 0;
  for (int shift = 8; shift < 32; shift += 8)
    d += std::abs(static_cast<int>((a >> shift) & 0xff) - static_cast<int>((b >> shift) & 0xff));
  return d > 24;
}

struct Lag {
  int frames = 0, sum = 0, worst = 0, lost = 0;
  double Mean() const { return frames > lost ? static_cast<double>(sum) / (frames - lost) : 0; }
};

// One press, `moves` jumps and a release. With `delay`, each jump reaches the pointer that many frames
// late, as an input path running behind would deliver it: the detector must then see that many frames.
Lag Drag(bench::WorldRig& rig, engine::SceneObject& paper, engine::RenderTarget& target, const std::uint32_t* without,
         int moves, int delay) {
  Lag lag;
  rig.world.Input().Push({engine::PointerEvent::Kind::Down, rig.Screen(paper.transform.Position().xy())});
  rig.world.Frame(bench::kFrameSeconds);
  for (int k = 0; k < moves; ++k) {
    if (k >= delay) rig.world.Input().Push({engine::PointerEvent::Kind::Move, kPath[(k - delay) % kPathLength]});
    rig.world.Frame(bench::kFrameSeconds);
    if (k < delay) continue;
    int found = -1;
    for (int l = 0; l <= std::min(k, kMaxLag) && found < 0; ++l) {
      int i = (k - l) % kPathLength;
      engine::Vec2 p = kPath[i];
      if (Differs(target.ReadPixel(static_cast<int>(p.x), static_cast<int>(p.y)), without[i])) found = l;
    }
    ++lag.frames;
    if (found < 0) {
      ++lag.lost;
      continue;
    }
    lag.sum += found;
    lag.worst = std::max(lag.worst, found);
  }
  rig.world.Input().Push({engine::PointerEvent::Kind::Up, kPath[(moves - 1) % kPathLength]});
  rig.world.Frame(bench::kFrameSeconds);
  rig.world.Frame(bench::kFrameSeconds);
  return lag;
}

void BM_DragLatency(benchmark::State& state) {
  bench::WorldRig rig;
  rig.Load("playground");
  std::string error;
  auto target = engine::CreateOffscreenTarget(bench::kScreenWidth, bench::kScreenHeight, error);
  if (!target) return bench::Fail(state, error);
  auto& render = rig.world.GetSystem<engine::RenderSystem>();
  render.SetTarget(target.get());
  rig.world.Frame(bench::kFrameSeconds);

  engine::SceneObject* paper = rig.world.Find("0");
  auto* renderer = paper ? paper->GetComponent<engine::SpriteRenderer>() : nullptr;
  if (!renderer) return bench::Fail(state, "the playground has no paper '0'");
  renderer->SetEnabled(false);
  rig.world.Frame(bench::kFrameSeconds);
  std::uint32_t without[kPathLength];
  for (int i = 0; i < kPathLength; ++i)
    without[i] = target->ReadPixel(static_cast<int>(kPath[i].x), static_cast<int>(kPath[i].y));
  renderer->SetEnabled(true);

  const int moves = gSmoke ? 8 : 240;
  Lag lag;
  for (auto _ : state) lag = Drag(rig, *paper, *target, without, moves, 0);
  // The same drag once more from where the paper was let go, one frame behind.
  Lag check = Drag(rig, *paper, *target, without, gSmoke ? 8 : 40, 1);
  render.SetTarget(nullptr);
  state.counters["latency_max_frames"] = lag.worst;
  state.counters["latency_mean_frames"] = lag.Mean();
  state.counters["frames"] = lag.frames;
  state.counters["frames_not_found"] = lag.lost;
  state.counters["check_one_frame_behind"] = check.worst;
  if (lag.lost) bench::Fail(state, "the paper was not found near the pointer in some frames");
  else if (check.worst != 1 || check.lost) bench::Fail(state, "the detector did not see a drag one frame behind");
}

}  // namespace

int main(int argc, char** argv) {
  gSmoke = bench::SmokeRun(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RegisterBenchmark("drag_latency", BM_DragLatency)->Iterations(1)->Unit(benchmark::kMillisecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return bench::ExitCode();
}
