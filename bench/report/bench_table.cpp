// Reads the JSON output of the benchmark programs (and the figures bench/run measures around the game's
// own binary) and prints one table: figure, value, goal, ratio of value to goal. Figures of benchmark
// programs it has no row for are listed after the table as they are, so a new program shows up at once.
//
//   bench_table OUTPUT_DIR     (every *.json in it; extra.json holds bench/run's own figures)
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

// Collects benchmark results from JSON files and prints them as one table of figures against
// goals. main fills a Results from the directory, looks figures up by name through Counter, TimeMs
// and Extra, and hands them to a Table that formats them and keeps the tallies. A figure that
// cannot be read travels as an empty optional through Scale and Div and ends as a row marked not
// measured. Looking up a run also marks it as used, which is why the list of other benchmarks has
// to come after the rows.
struct Results {
  std::map<std::string, json> runs;   // benchmark name without its iteration suffixes -> entry
  std::map<std::string, double> extra;
  std::set<std::string> used;         // names a row has read
  // Null until a file with a context has been read; main keeps the first one for the heading.
  json context;
};

// Cuts the name at a suffix together with whatever follows it, so
// BM_HudIdle/iterations:20000/manual_time becomes BM_HudIdle. A size in front of the suffixes
// stays, because the rows look runs up by keys such as frame/100.
std::string BaseName(const std::string& name) {
  std::string out = name;
  for (const char* suffix : {"/iterations:", "/manual_time", "/real_time"})
    if (auto at = out.find(suffix); at != std::string::npos) out = out.substr(0, at);
  return out;
}

// Marks the run as used even when the counter turns out to be missing, so such a run shows as an
// unmeasured row and not again among the other benchmarks. A missing run, a missing counter and a
// value that is not a number give the same empty result.
std::optional<double> Counter(Results& r, const std::string& run, const std::string& counter) {
  auto it = r.runs.find(run);
  if (it == r.runs.end()) return std::nullopt;
  r.used.insert(run);
  // contains is asked first because operator[] on a non-const json object would insert a null
  // under a missing key.
  if (!it->second.contains(counter) || !it->second[counter].is_number()) return std::nullopt;
  return it->second[counter].get<double>();
}

// A run's real time per iteration, in milliseconds.
std::optional<double> TimeMs(Results& r, const std::string& run) {
  auto it = r.runs.find(run);
  if (it == r.runs.end() || !it->second.contains("real_time")) return std::nullopt;
  r.used.insert(run);
  // A real_time of 2500 with the unit us gives 2500 * 1e-3 = 2.5 ms. An entry without a unit is
  // read as nanoseconds; an unknown unit gives no figure rather than a wrongly scaled one.
  static const std::map<std::string, double> toMs = {{"ns", 1e-6}, {"us", 1e-3}, {"ms", 1}, {"s", 1e3}};
  auto unit = toMs.find(it->second.value("time_unit", "ns"));
  if (unit == toMs.end()) return std::nullopt;
  return it->second["real_time"].get<double>() * unit->second;
}

// Can take Results as const, unlike the two lookups above: these figures are not runs, so no use
// is recorded.
std::optional<double> Extra(const Results& r, const std::string& key) {
  auto it = r.extra.find(key);
  if (it == r.extra.end()) return std::nullopt;
  return it->second;
}

// Chooses the decimals from the magnitude, then lets the unit override them: 0.42 ms becomes
// "0.420 ms" and 12.5 ms becomes "12.50 ms". The choice is made on the absolute value, so a
// negative figure gets the same precision as a positive one.
std::string Format(double v, const std::string& unit) {
  char buf[64];
  double a = std::fabs(v);
  int decimals = a == 0 ? 0 : a >= 1000 ? 0 : a >= 100 ? 1 : a >= 10 ? 2 : a >= 1 ? 2 : 3;
  // Ratios ignore the rule above: 0.5 prints as 0.50, not 0.500.
  if (unit == "x" || unit == "") decimals = a >= 100 ? 1 : 2;
  // A whole count prints without decimals, while a mean such as 2.5 allocations prints as 2.50.
  if (unit == "frames" || unit == "allocations" || unit == "instructions") decimals = a == std::floor(a) ? 0 : 2;
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  std::string s = buf;
  if (unit == "instructions" && a >= 1e4) {  // thousands separated for reading
    std::string digits = s, grouped;
    int n = 0;
    for (auto i = digits.rbegin(); i != digits.rend(); ++i) {
      if (n && n % 3 == 0) grouped.insert(grouped.begin(), ',');
      grouped.insert(grouped.begin(), *i);
      ++n;
    }
    s = grouped;
  }
  if (unit == "%") return s + " %";
  return unit.empty() || unit == "x" ? s + (unit == "x" ? " x" : "") : s + " " + unit;
}

// Holds rows as finished text until Print, because the column widths depend on the longest cell. A
// row has five cells in the order of Print's head, and Spread relies on cell 1 being the value.
struct Table {
  std::vector<std::vector<std::string>> rows;
  // met and missed count measured rows that have a goal. missing counts rows without a value, with
  // or without a goal, and makes the program exit with 1.
  int met = 0, missed = 0, missing = 0;

  // A figure; with a goal ("at most `goal`"), the ratio value / goal and whether it is met.
  void Row(const std::string& figure, std::optional<double> value, const std::string& unit,
           std::optional<double> goal = std::nullopt, const std::string& goalText = "") {
    if (!value) {
      rows.push_back({figure, "(not measured)", goal ? goalText : "", "", ""});
      ++missing;
      return;
    }
    std::string ratio, verdict;
    if (goal) {
      // A value equal to the goal is met; the small allowance keeps a rounding error in the last
      // digits from turning that into a miss.
      bool ok = *value <= *goal + 1e-12;
      // A goal of 0, as for allocations and drag latency, gets no ratio, since dividing by it
      // would give infinity or NaN. The verdict is still valid.
      ratio = *goal > 0 ? Format(*value / *goal, "") : "";
      verdict = ok ? "met" : "MISSED";
      ok ? ++met : ++missed;
    }
    rows.push_back({figure, Format(*value, unit), goal ? goalText : "", ratio, verdict});
  }
  // A figure measured over repetitions: min / median / max, the median judged against the goal.
  void Spread(const std::string& figure, std::optional<double> lo, std::optional<double> mid, std::optional<double> hi,
              const std::string& unit, std::optional<double> goal = std::nullopt, const std::string& goalText = "") {
    // Row appends the line and judges the median; the code below then rewrites the value cell of
    // that same last row. Without a minimum or maximum the median stands alone, and a spread
    // counts once in the tallies whatever is missing.
    Row(figure, mid, unit, goal, goalText);
    if (!mid || !lo || !hi) return;
    // All three with the unit's precision (a 0.007 ms maximum must not sit beside a 0.00 ms median), the
    // unit written once at the end.
    auto bare = [&](double v) {
      std::string s = Format(v, unit);
      // Format puts the unit after the last space, so cutting there leaves the bare number. A
      // figure without a unit has no space and is kept whole.
      std::size_t space = s.rfind(' ');
      return space == std::string::npos ? s : s.substr(0, space);
    };
    // With 0.4, 0.42 and 0.5 ms the cell reads "0.400 / 0.420 / 0.500 ms".
    rows.back()[1] = bare(*lo) + " / " + bare(*mid) + " / " + Format(*hi, unit);
  }
  void Print() const {
    std::vector<std::string> head = {"figure", "value", "goal", "ratio", ""};
    // Widths start from the head and grow with the rows. They are indexed by a row's cells below,
    // so a row must not have more cells than head.
    std::vector<std::size_t> w(head.size());
    for (std::size_t c = 0; c < head.size(); ++c) w[c] = head[c].size();
    for (auto& r : rows)
      for (std::size_t c = 0; c < r.size(); ++c) w[c] = std::max(w[c], r[c].size());
    auto line = [&](const std::vector<std::string>& r) {
      std::printf("|");
      // The * in the format reads its width as an int, hence the cast from size_t; the minus sign
      // pads on the right.
      for (std::size_t c = 0; c < r.size(); ++c) std::printf(" %-*s |", static_cast<int>(w[c]), r[c].c_str());
      std::printf("\n");
    };
    line(head);
    std::printf("|");
    // Two dashes more than the width, for the spaces that line puts around a cell.
    for (std::size_t c = 0; c < head.size(); ++c) std::printf("%s|", std::string(w[c] + 2, '-').c_str());
    std::printf("\n");
    for (auto& r : rows) line(r);
  }
};

// Both figures must be in the same unit, since it cancels out. A zero divisor gives an unmeasured
// figure, just as a missing one does.
std::optional<double> Div(std::optional<double> a, std::optional<double> b) {
  if (!a || !b || *b == 0) return std::nullopt;
  return *a / *b;
}
// Converts a unit and passes a missing figure on: a factor of 1e-3 takes 420 us to 0.42 ms, the
// unit the frame goals are written in.
std::optional<double> Scale(std::optional<double> a, double k) {
  if (!a) return std::nullopt;
  return *a * k;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: bench_table OUTPUT_DIR\n");
    return 2;
  }
  Results r;
  std::vector<std::string> errors;
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::directory_iterator(argv[1]))
    if (e.path().extension() == ".json") files.push_back(e.path());
  // Directory iteration has no specified order, and order matters below: the first context is
  // kept, and a later run replaces an earlier one of the same name.
  std::sort(files.begin(), files.end());
  for (const auto& path : files) {
    json doc;
    try {
      doc = json::parse(std::ifstream(path));
    } catch (const json::exception& e) {
      // A file that cannot be opened lands here too, as empty input does not parse. The other
      // files are still read, and the error is printed at the end and turns the exit code to 1.
      errors.push_back(path.string() + ": " + e.what());
      continue;
    }
    // Handled apart because it is a flat object of names and figures, not benchmark output. Values
    // that are not numbers are dropped, so their rows come out as not measured.
    if (path.filename() == "extra.json") {
      for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it->is_number()) r.extra[it.key()] = it->get<double>();
      continue;
    }
    if (doc.contains("context") && r.context.is_null()) r.context = doc["context"];
    for (const json& b : doc.value("benchmarks", json::array())) {
      std::string name = BaseName(b.value("name", ""));
      // A run that stopped with an error is reported and stored all the same; counters it lacks
      // then show as unmeasured rows.
      if (b.value("error_occurred", false)) errors.push_back(name + ": " + b.value("error_message", "error"));
      r.runs[name] = b;
    }
  }

  Table t;
  // 1. Frame cost
  for (int n : {100, 1000, 5000}) {
    // Must match the registered name as BaseName leaves it. If a benchmark is renamed or drops a
    // size, these rows turn to not measured and the exit code to 1.
    std::string run = "frame/" + std::to_string(n);
    std::string at = " (" + std::to_string(n) + " objects)";
    t.Row("frame median" + at, Scale(Counter(r, run, "frame_p50_us"), 1e-3), "ms");
    if (n == 100)
      t.Row("frame p99" + at, Scale(Counter(r, run, "frame_p99_us"), 1e-3), "ms", 0.42, "<= 0.42 ms");
    else
      t.Row("frame p99" + at, Scale(Counter(r, run, "frame_p99_us"), 1e-3), "ms");
    t.Row("bare Box2D step median" + at, Scale(Counter(r, run, "bare_step_p50_us"), 1e-3), "ms");
    t.Row("bare Box2D step p99" + at, Scale(Counter(r, run, "bare_step_p99_us"), 1e-3), "ms");
    if (n == 100) {
      // Kept for comparison with earlier runs; its goal was measured against a step with nothing to
      // report (Box2D never pairs two non-dynamic bodies), so the delivery floor below replaces it.
      t.Row("frame p99 / bare step p99" + at, Div(Counter(r, run, "frame_p99_us"), Counter(r, run, "bare_step_p99_us")),
            "x");
      t.Row("frame median with a step / bare step median" + at,
            Div(Counter(r, run, "step_frame_p50_us"), Counter(r, run, "bare_step_p50_us")), "x");
    }
  }
  {
    const double bound = (5000 * std::log(5000.0)) / (100 * std::log(100.0));
    char goal[64];
    std::snprintf(goal, sizeof goal, "<= %.1f x (N log N)", bound);
    // Kept for comparison only: a ratio of two 2-3 us medians without a step swings with the machine's
    // load; the per-object figures below replace it.
    (void)goal;
    // The object count grows fifty times here, so a ratio near 50 would mean a cost in proportion
    // to the count.
    t.Row("frame median growth 100 -> 5,000 objects",
          Div(Counter(r, "frame/5000", "frame_p50_us"), Counter(r, "frame/100", "frame_p50_us")), "x");
  }
  // Per object, min / median / max of 15 repetitions' medians.
  for (int n : {100, 1000, 5000}) {
    std::string run = "frame/" + std::to_string(n);
    std::string at = " (" + std::to_string(n) + " objects)";
    t.Spread("frame with a step, median per object" + at, Counter(r, run, "rep_step_frame_per_object_min_us"),
             Counter(r, run, "rep_step_frame_per_object_med_us"), Counter(r, run, "rep_step_frame_per_object_max_us"),
             "us");
    t.Spread("frame without drawing, median per object" + at, Counter(r, run, "rep_frame_per_object_min_us"),
             Counter(r, run, "rep_frame_per_object_med_us"), Counter(r, run, "rep_frame_per_object_max_us"), "us");
  }
  // Delivery against its floor (bench/delivery.cpp): the engine's fixed step beside a bare Box2D step of
  // the same bodies plus one no-op virtual per side of every touching pair.
  for (int n : {100, 5000}) {
    std::string run = "delivery/" + std::to_string(n);
    std::string at = " (" + std::to_string(n) + " objects)";
    // The step's own rows are read from `delivery`, the rows of the step with a draw order changed before
    // it from `delivery_orders_moving`.
    std::string moving = "delivery_orders_moving/" + std::to_string(n);
    // Reads three counters that share a prefix, engine_step_min_us, engine_step_p50_us and
    // engine_step_max_us for example, and turns them from microseconds to milliseconds. An empty
    // `from` means the plain delivery run; the moving rows pass their own run name.
    auto ms3 = [&](const std::string& name, const std::string& figure, std::optional<double> goal = std::nullopt,
                   const std::string& goalText = "", const std::string& from = "") {
      const std::string& b = from.empty() ? run : from;
      t.Spread(figure + at, Scale(Counter(r, b, name + "_min_us"), 1e-3), Scale(Counter(r, b, name + "_p50_us"), 1e-3),
               Scale(Counter(r, b, name + "_max_us"), 1e-3), "ms", goal, goalText);
    };
    if (n == 5000)
      ms3("engine_step", "physics step with delivery", 0.5, "<= 0.5 ms");
    else
      ms3("engine_step", "physics step with delivery");
    ms3("floor", "delivery floor: bare Box2D step + one no-op call per side");
    ms3("floor_walk", "  of it the walk of the touching pairs");
    // The ratios are counters of the run, not quotients of the figures in the rows above, so they
    // need not equal what dividing those medians gives.
    t.Spread("physics step / delivery floor" + at, Counter(r, run, "ratio_min"), Counter(r, run, "ratio_p50"),
             Counter(r, run, "ratio_max"), "x");
    t.Row("touching pairs delivered a stay per step" + at, Counter(r, run, "stay_reports_per_step"), "");
    // The same step with a draw order changed before it: the listeners waiting on draw orders hear
    // every stay (the most a step costs while no component comes or goes).
    ms3("engine_step", "physics step with delivery, a draw order changed before each step", std::nullopt, "", moving);
    t.Spread("  its ratio to the delivery floor" + at, Counter(r, moving, "ratio_min"), Counter(r, moving, "ratio_p50"),
             Counter(r, moving, "ratio_max"), "x");
  }
  t.Row("instructions per delivered stay report (callgrind, 100 objects)",
        Extra(r, "callgrind_instructions_per_report"), "instructions", 100, "<= 100");
  t.Row("  of them the listeners' own hooks", Extra(r, "callgrind_hook_instructions_per_report"), "instructions");
  {
    // The delivery's part is a difference, total less hooks, so it needs both figures; with one of
    // them missing the row is unmeasured instead of showing the total.
    std::optional<double> all = Extra(r, "callgrind_instructions_per_report");
    std::optional<double> hooks = Extra(r, "callgrind_hook_instructions_per_report");
    t.Row("  of them the delivery (the rest)", all && hooks ? std::optional<double>(*all - *hooks) : std::nullopt,
          "instructions");
  }
  t.Row("  the floor's walk per report (one no-op call per side)", Extra(r, "callgrind_floor_instructions_per_report"),
        "instructions");
  t.Row("instructions per stay report, a draw order changed before each step (callgrind, 100 objects)",
        Extra(r, "callgrind_instructions_per_report_orders_moving"), "instructions");
  // The physics world's own step (bench/physics_step.cpp): its packed containers, no frame around it.
  const std::pair<const char*, const char*> motions[] = {
      {"Idle", "idle"}, {"Dragging", "one dragged"}, {"Shaking", "all moving"}};
  // Builds the names bench/physics_step.cpp registers, such as BM_StepIdle/200. That program also
  // steps 50 objects, a size without a row here, so those runs appear among the other benchmarks.
  for (const auto& [motion, what] : motions)
    for (int n : {200, 1000, 5000}) {
      std::string at = " (" + std::to_string(n) + " objects)";
      t.Row(std::string("physics step alone, ") + what + at,
            TimeMs(r, std::string("BM_Step") + motion + "/" + std::to_string(n)), "ms");
    }
  for (int n : {1000, 5000}) {
    std::string at = " (" + std::to_string(n) + " objects)";
    // Building is reported in milliseconds and the steps above in microseconds; TimeMs reads the
    // unit from the entry, so both columns agree.
    t.Row("physics build and unload" + at, TimeMs(r, "BM_BuildAndUnload/" + std::to_string(n)), "ms");
  }
  // 2. Instructions
  t.Row("instructions per frame (callgrind, 100 objects)", Extra(r, "callgrind_instructions_per_frame_100"),
        "instructions");
  t.Row("instructions per frame (callgrind, 5,000 objects)", Extra(r, "callgrind_instructions_per_frame_5000"),
        "instructions");
  // Per object the frame's count is scaled by 1.0 / n, a floating-point division; 1 / n would be 0
  // for these sizes. A frame of 1,000,000 instructions at 5,000 objects gives 200.
  for (int n : {100, 1000, 5000}) {
    std::string key = "callgrind_instructions_per_frame_" + std::to_string(n);
    t.Row("instructions per frame per object (callgrind, " + std::to_string(n) + " objects)",
          Scale(Extra(r, key), 1.0 / n), "instructions");
  }
  t.Row("instructions per frame growth 100 -> 5,000 objects",
        Div(Extra(r, "callgrind_instructions_per_frame_5000"), Extra(r, "callgrind_instructions_per_frame_100")), "x");
  // 3. Allocations
  t.Row("allocations per quiet frame, dragging", Counter(r, "allocations/dragging", "quiet_allocs_per_frame"),
        "allocations", 0, "0");
  t.Row("allocations per quiet frame, still", Counter(r, "allocations/still", "quiet_allocs_per_frame"), "allocations",
        0, "0");
  t.Row("allocations per frame where an overlap begins or ends",
        Counter(r, "allocations/dragging", "eventful_allocs_per_frame"), "allocations");
  // 4. Timed sequences (each repetition's mean frame; min / median / max over repetitions)
  auto seqSpread = [&](const std::string& figure, const std::string& counter, double scale, const std::string& unit,
                       std::optional<double> goal = std::nullopt, const std::string& goalText = "") {
    // Here the suffix follows the unit, as in sequence_frame_us_min, unlike the delivery counters,
    // where the unit comes last. The scale is 1e-3 for times in microseconds and 1 for ratios.
    t.Spread(figure, Scale(Counter(r, "sequences/1000", counter + "_min"), scale),
             Scale(Counter(r, "sequences/1000", counter + "_med"), scale),
             Scale(Counter(r, "sequences/1000", counter + "_max"), scale), unit, goal, goalText);
  };
  seqSpread("1,000 timed sequences per frame", "sequence_frame_us", 1e-3, "ms");
  seqSpread("1,000 hand-written state machines per frame, one component each", "object_machine_frame_us", 1e-3, "ms");
  seqSpread("1,000 hand-written state machines per frame, one array", "batched_machine_frame_us", 1e-3, "ms");
  seqSpread("timed sequences / state machines, one component each", "ratio", 1, "x", 1.5, "<= 1.5 x");
  seqSpread("timed sequences / state machines, one array", "batched_ratio", 1, "x");
  // The short name completes the key in extra.json, and the nested choice turns it into the row's
  // text; a new entry in the list needs a case there or it is labelled as one array.
  for (const char* world : {"sequences", "objects", "batched"})
    t.Row(std::string("instructions per frame (callgrind), 1,000 ") +
              (std::string(world) == "sequences" ? "timed sequences"
               : std::string(world) == "objects" ? "state machines, one component each"
                                                 : "state machines, one array"),
          Extra(r, std::string("callgrind_routines_") + world), "instructions");
  // 5. Scene load
  for (const char* scene : {"playground", "level100"}) {
    std::string run = std::string("scene_change/") + scene;
    std::string what = std::string(" (") + scene + ")";
    // The 40 ms goal applies to the playground; level100 gets the same figures without a verdict.
    // The std::string is needed because == on the bare pointers would compare addresses.
    if (std::string(scene) == "playground")
      t.Spread("scene change, cold caches, raster cache on disk off" + what, Counter(r, run, "total_min_ms"),
               Counter(r, run, "total_med_ms"), Counter(r, run, "total_max_ms"), "ms", 40, "<= 40 ms");
    else
      t.Spread("scene change, cold caches, raster cache on disk off" + what, Counter(r, run, "total_min_ms"),
               Counter(r, run, "total_med_ms"), Counter(r, run, "total_max_ms"), "ms");
    if (std::string(scene) == "playground") {
      for (auto [kind, what2] : {std::pair{"first_launch", "first launch, raster cache on disk empty"},
                                 std::pair{"later_launch", "later launches, raster cache on disk filled"}}) {
        std::string disk = std::string("scene_change_") + kind + "/playground";
        t.Spread(std::string("scene change, cold caches, ") + what2 + what, Counter(r, disk, "total_min_ms"),
                 Counter(r, disk, "total_med_ms"), Counter(r, disk, "total_max_ms"), "ms", 40, "<= 40 ms");
      }
    }
    // Both scenes have a goal when warm, but not the same one: 25 ms for the playground and 20 ms
    // for the change to level100, which also has its own label.
    std::string warm = std::string("scene_change_warm/") + scene;
    if (std::string(scene) == "playground")
      t.Spread("scene change, warm caches" + what, Counter(r, warm, "total_min_ms"), Counter(r, warm, "total_med_ms"),
               Counter(r, warm, "total_max_ms"), "ms", 25, "<= 25 ms");
    else
      t.Spread("level to level, shared background, warm (playground -> level100)", Counter(r, warm, "total_min_ms"),
               Counter(r, warm, "total_med_ms"), Counter(r, warm, "total_max_ms"), "ms", 20, "<= 20 ms");
    t.Row("  warm: replace (unload, creation hooks)", Counter(r, warm, "replace_ms"), "ms");
    t.Row("  warm: first frame, drawn", Counter(r, warm, "first_frame_ms"), "ms");
    // A mean from the cold run, held to one goal for both scenes. The indented rows below break
    // the same run down by stage.
    t.Row("scene change (mean, earlier rows)" + what, Counter(r, run, "total_ms"), "ms", 105, "<= 105 ms");
    t.Row("  read", Counter(r, run, "read_ms"), "ms");
    t.Row("  parse", Counter(r, run, "parse_ms"), "ms");
    t.Row("  build (sprites rasterised here)", Counter(r, run, "build_ms"), "ms");
    t.Row("  resolve", Counter(r, run, "resolve_ms"), "ms");
    t.Row("  replace (unload, creation hooks)", Counter(r, run, "replace_ms"), "ms");
    t.Row("  first frame, drawn", Counter(r, run, "first_frame_ms"), "ms");
    // The counter is a fraction: 0.35 is shown as 35.00 %.
    t.Row("  share spent rasterising sprites", Scale(Counter(r, run, "raster_share"), 100), "%");
  }
  // 6. Start-up and memory
  t.Spread("start-up to the first headless frame (playground)", Extra(r, "startup_min_seconds"),
           Extra(r, "startup_seconds"), Extra(r, "startup_max_seconds"), "s", 0.07, "<= 0.07 s");
  for (auto [kind, what] : {std::pair{"later", "later launches"}, std::pair{"first", "first launch"}})
    t.Spread(std::string("start-up to the first windowed frame presented (playground, Xvfb, ") + what + ")",
             Extra(r, std::string("window_startup_") + kind + "_min_seconds"),
             Extra(r, std::string("window_startup_") + kind + "_seconds"),
             Extra(r, std::string("window_startup_") + kind + "_max_seconds"), "s");
  // Growth and not the total is held to the goal; the two indented rows further down give the
  // levels after the first round and after the last change.
  t.Row("soak: resident memory growth over 200 scene changes", Counter(r, "soak", "rss_growth_mb"), "MB", 5, "<= 5 MB");
  t.Row("soak with the asset cap at 2 MB (sprites let go and reloaded every change)",
        Counter(r, "soak/capped", "rss_growth_mb"), "MB", 5, "<= 5 MB");
  t.Row("  resident memory after the first round", Counter(r, "soak", "rss_after_first_round_mb"), "MB");
  t.Row("  resident memory after the last change", Counter(r, "soak", "rss_last_mb"), "MB");
  // The figure comes in kB, so dividing by 1024 gives MB: the goal of 55 MB is 56320 kB.
  t.Row("peak resident memory, 60 s headless playground", Scale(Extra(r, "peak_rss_kb"), 1.0 / 1024), "MB", 55,
        "<= 55 MB");
  // 7. Drag latency
  t.Row("drag latency (worst)", Counter(r, "drag_latency", "latency_max_frames"), "frames", 0, "0");
  // 8. Drawing
  t.Spread("level frame drawn at 1280 x 720 (software renderer)", Counter(r, "drawing/100", "draw_min_ms"),
           Counter(r, "drawing/100", "draw_med_ms"), Counter(r, "drawing/100", "draw_max_ms"), "ms");
  t.Spread("  plain SDL floor: the same quads in the same order", Counter(r, "drawing/100", "floor_min_ms"),
           Counter(r, "drawing/100", "floor_med_ms"), Counter(r, "drawing/100", "floor_max_ms"), "ms");
  t.Spread("level drawing / plain SDL floor", Counter(r, "drawing/100", "ratio_min"), Counter(r, "drawing/100", "ratio_med"),
           Counter(r, "drawing/100", "ratio_max"), "x", 1.3, "<= 1.3 x");
  t.Row("offscreen drawing 1280 x 720, level median", Counter(r, "drawing/100", "draw_p50_ms"), "ms");
  t.Row("offscreen drawing 1280 x 720, level p99", Counter(r, "drawing/100", "draw_p99_ms"), "ms");
  // The same word is the end of the run's name, drawing_hud/settings for example, and part of the
  // label; level stands for the HUD with no panel open.
  for (const char* panel : {"level", "settings", "hint", "win"}) {
    std::string run = std::string("drawing_hud/") + panel;
    std::string what = std::string(panel) == "level" ? "level 1 with its HUD" : "level 1, HUD " + std::string(panel) + " panel open";
    t.Spread(what + " drawn at 1280 x 720", Counter(r, run, "draw_min_ms"), Counter(r, run, "draw_med_ms"),
             Counter(r, run, "draw_max_ms"), "ms");
    t.Spread("  " + what + " / plain SDL floor", Counter(r, run, "ratio_min"), Counter(r, run, "ratio_med"),
             Counter(r, run, "ratio_max"), "x", 1.3, "<= 1.3 x");
  }

  // Without a context in the files the heading is left out and the table is printed all the same.
  if (!r.context.is_null())
    std::printf("%s, %d CPUs, benchmark library built as %s\n\n", r.context.value("date", "").c_str(),
                r.context.value("num_cpus", 0), r.context.value("library_build_type", "?").c_str());
  t.Print();

  bool header = false;
  for (auto& [name, b] : r.runs) {
    // Aggregates, such as the complexity fits bench/physics_step.cpp asks for, summarise other
    // entries and are not runs of their own, so they are left out along with the runs a row has
    // read.
    if (r.used.count(name) || b.value("run_type", "") == "aggregate") continue;
    if (!header) std::printf("\nOther benchmarks:\n"), header = true;
    std::printf("  %s: %.3f %s", name.c_str(), b.value("real_time", 0.0), b.value("time_unit", "").c_str());
    // Fields the library itself writes for an entry. Other numeric fields are taken as the
    // benchmark's counters, so BM_HudIdle, which has no row, still shows its frame_p50_us.
    static const std::set<std::string> standard = {"name", "run_name", "run_type", "repetitions", "repetition_index",
                                                   "threads", "iterations", "real_time", "cpu_time", "time_unit",
                                                   "family_index", "per_family_instance_index", "aggregate_name",
                                                   "aggregate_unit", "error_occurred", "error_message", "label"};
    for (auto it = b.begin(); it != b.end(); ++it)
      if (!standard.count(it.key()) && it->is_number()) std::printf(", %s=%g", it.key().c_str(), it->get<double>());
    std::printf("\n");
  }
  for (const std::string& e : errors) std::printf("error: %s\n", e.c_str());
  std::printf("\n%d goals met, %d missed, %d figures not measured\n", t.met, t.missed, t.missing);
  // A missed goal does not change the exit code; an unreadable file, a failed benchmark or an
  // unmeasured row does. A run over part of the benchmarks therefore ends with 1.
  return errors.empty() && t.missing == 0 ? 0 : 1;
}
