// The interface layer's share of a frame: a level HUD (a top bar with buttons, labels and stars) and
// the five panels a level has ready (settings, pause, hint, rating, win; about 15 objects each), all but
// one hidden, over an empty world, at the 120 Hz step. Frames are not drawn: this is what the layer
// costs every frame before anything is drawn (laying out, reading the pointer).
//   BM_HudIdle    the HUD alone on screen, nothing changing
//   BM_HudPanel   the same with the settings panel open
#include <benchmark/benchmark.h>

#include <fstream>

#include "bench/level_rig.h"

namespace {

// Times single world frames over two generated HUD scenes that differ in whether the settings
// panel is active. The builders below nest JSON into one scene, HudScene writes it to the scratch
// directory, and Measure loads that file into a WorldRig, warms it up and times the Frame calls.
// The smoke flag must be set before the benchmarks are registered and run, because it picks both
// their iteration counts and the length of the warm-up.
bool gSmoke = false;
using nlohmann::json;

// Relies on nlohmann's brace rule: a list made up of pairs that start with a string becomes an
// object, while {x, y} holds numbers and stays an array.
json Rect(json anchored, json size) {
  return {{"type", "RectTransform"}, {"anchoredPosition", std::move(anchored)}, {"sizeDelta", std::move(size)}};
}
json Button(const std::string& name, float x, float y, const std::string& caption) {
  return {{"name", name},
          {"components", {Rect({x, y}, {180, 90}), {{"type", "Image"}}, {{"type", "Button"}}}},
          {"children",
           {{{"name", "Text"},
             {"components",
              {{{"type", "RectTransform"}, {"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}},
               {{"type", "Label"}, {"text", caption}, {"fontSize", 36}, {"alignment", "Center"}}}}}}}};
}
json Panel(const std::string& name, bool active) {
  json children = json::array();
  children.push_back({{"name", "Title"},
                      {"components", {Rect({0, 250}, {700, 90}), {{"type", "Label"}, {"text", name}, {"fontSize", 56}}}}});
  for (int i = 0; i < 3; ++i)
    children.push_back({{"name", "Star" + std::to_string(i)},
                        {"components", {Rect({-150 + 150 * i, 120}, {110, 110}), {{"type", "Image"}}}}});
  for (int i = 0; i < 4; ++i) children.push_back(Button("Button" + std::to_string(i), -300 + 200 * i, -200, "Go"));
  children.push_back({{"name", "Body"},
                      {"components", {Rect({0, 0}, {700, 120}), {{"type", "Label"}, {"text", "Some words"}, {"fontSize", 32}}}}});
  return {{"name", name},
          {"active", active},
          {"components", {Rect({0, 0}, {900, 640}), {{"type", "Image"}}}},
          {"children", {{{"name", "Dim"}, {"components", {Rect({0, 0}, {1920, 1080}), {{"type", "Image"}}}}},
                        {{"name", "Box"}, {"components", {Rect({0, 0}, {900, 640}), {{"type", "Image"}}}},
                         {"children", children}}}}};
}

std::string HudScene(bool panelOpen) {
  json bar = json::array();
  bar.push_back(Button("Pause", -820, 450, "II"));
  bar.push_back(Button("Hint", 820, 450, "?"));
  bar.push_back({{"name", "Level"}, {"components", {Rect({-400, 450}, {300, 80}), {{"type", "Label"}, {"text", "Level 3"}}}}});
  bar.push_back({{"name", "Timer"}, {"components", {Rect({400, 450}, {240, 80}), {{"type", "Label"}, {"text", "01:15"}}}}});
  for (int i = 0; i < 3; ++i)
    bar.push_back({{"name", "Star" + std::to_string(i)}, {"components", {Rect({-80 + 80 * i, 450}, {70, 70}), {{"type", "Image"}}}}});
  json canvas = {{"name", "Hud"}, {"components", {{{"type", "ScreenCanvas"}}}}, {"children", bar}};
  // The std::string makes == compare characters; on two const char* it would compare addresses.
  // Closed panels are in the scene too, with active false.
  for (const char* name : {"Settings", "Pause Panel", "Hint Panel", "Rating", "Win"})
    canvas["children"].push_back(Panel(name, panelOpen && std::string(name) == "Settings"));
  json scene = {{"objects",
                 {{{"name", "Main Camera"},
                   {"transform", {{"position", {0, 0, -10}}}},
                   {"components", {{{"type", "Camera"}, {"orthographicSize", 5}}}}},
                  canvas}}};
  // One file per variant, so neither benchmark overwrites the other's scene. The temporary stream
  // below closes at the end of its statement, so the file is complete before anyone loads it.
  std::string path = bench::ScratchDir() + (panelOpen ? "/hud_panel.json" : "/hud.json");
  std::ofstream(path) << scene.dump(1);
  return path;
}

void Measure(benchmark::State& state, bool panelOpen) {
  bench::WorldRig rig;
  rig.Load(HudScene(panelOpen));
  // Outside the timed loop: 120 frames are one second at this step, which keeps the cost of the
  // first frames out of the figures.
  for (int i = 0; i < (gSmoke ? 2 : 120); ++i) rig.world.Frame(bench::kFrameSeconds);
  std::vector<double> frames;
  frames.reserve(static_cast<std::size_t>(state.max_iterations));
  for (auto _ : state) {
    double t0 = bench::Now();
    rig.world.Frame(bench::kFrameSeconds);
    double t1 = bench::Now();
    // UseManualTime makes the library take its time from here, so adding to the list is not
    // measured.
    state.SetIterationTime(t1 - t0);
    frames.push_back(t1 - t0);
  }
  // Picks by rank: of 5 smoke samples the p99 is rank ceil(4.95) = 5, the largest; of 20000 it is
  // rank 19800.
  bench::Spread s = bench::SpreadOf(frames);
  state.counters["frame_p50_us"] = s.median * 1e6;
  state.counters["frame_p99_us"] = s.p99 * 1e6;
  state.counters["objects"] = rig.world.ObjectCount();
}

void BM_HudIdle(benchmark::State& state) { Measure(state, false); }
void BM_HudPanel(benchmark::State& state) { Measure(state, true); }

}  // namespace

int main(int argc, char** argv) {
  // Comes first because it takes --smoke out of argv and lowers argc before the library parses the
  // rest.
  gSmoke = bench::SmokeRun(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RegisterBenchmark("BM_HudIdle", BM_HudIdle)->UseManualTime()->Iterations(gSmoke ? 5 : 20000);
  benchmark::RegisterBenchmark("BM_HudPanel", BM_HudPanel)->UseManualTime()->Iterations(gSmoke ? 5 : 20000);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return bench::ExitCode();
}
