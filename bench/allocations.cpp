// Heap allocations per frame, counted by a replaced global operator new, on the generated 100-object
// level: once with one object dragged the whole time, once with nothing touched. A frame counts as quiet
// when nothing starts or ends in it: no overlap of the dragged object begins or ends, no timed sequence
// starts or ends, no object is made or destroyed. The goal is no allocation at all in quiet frames.
//
//   bench_allocations [--smoke] [--where] [benchmark flags]
//   --where[=N] prints the call stacks of the first N (12) allocations made in quiet frames.
#include <benchmark/benchmark.h>
#include <execinfo.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "bench/level_rig.h"

namespace {

std::atomic<std::uint64_t> gAllocations{0};
std::atomic<std::uint64_t> gBytes{0};

// Stacks of the allocations of one frame, kept (in fixed storage) while gTrace is set and printed
// once the frame turns out to be quiet.
struct Stack {
  std::size_t size;
  int depth;
  void* frames[24];
};
bool gTrace = false;
bool gInTrace = false;
Stack gStacks[16];
int gStackCount = 0;

void Note(std::size_t size) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  gBytes.fetch_add(size, std::memory_order_relaxed);
  if (gTrace && gStackCount < 16 && !gInTrace) {
    gInTrace = true;
    Stack& s = gStacks[gStackCount++];
    s.size = size;
    s.depth = backtrace(s.frames, 24);
    gInTrace = false;
  }
}

// Prints the kept stacks, at most `budget` of them; returns how many it printed.
int PrintStacks(int budget) {
  int printed = 0;
  for (int i = 0; i < gStackCount && printed < budget; ++i, ++printed) {
    std::fprintf(stderr, "--- allocation of %zu bytes in a quiet frame:\n", gStacks[i].size);
    backtrace_symbols_fd(gStacks[i].frames, gStacks[i].depth, 2);
  }
  gStackCount = 0;
  return printed;
}

void* Allocate(std::size_t size) {
  Note(size);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t align) {
  Note(size);
  std::size_t a = static_cast<std::size_t>(align);
  std::size_t rounded = (size + a - 1) / a * a;
  if (void* p = std::aligned_alloc(a, rounded ? rounded : a)) return p;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  Note(size);
  return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  Note(size);
  return std::malloc(size ? size : 1);
}
void* operator new(std::size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
void* operator new[](std::size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace {

bool gSmoke = false;
bool gWhere = false;
int gWhereCount = 12;

// Counts the overlap reports that begin or end on the dragged object.
class OverlapProbe : public engine::Component {
 public:
  std::uint64_t changes = 0;
  void OnOverlapBegin(engine::Collider2D&) override { ++changes; }
  void OnOverlapEnd(engine::Collider2D&) override { ++changes; }
};

void BM_Allocations(benchmark::State& state, bool drag) {
  bench::LevelRig rig(100, drag);
  auto& probe = rig.dragged->AddComponent<OverlapProbe>();
  // Warm-up: the pick-up's grow and tilt, then one whole lap of the drag circle, so every list along
  // the way has grown to its size once (a steady drag goes round the same neighbours again).
  const double lap = 2 * 3.14159265 * bench::LevelRig::kRadius / bench::LevelRig::kSpeed;
  rig.Frames(gSmoke ? 4 : 240 + static_cast<int>(lap / bench::kFrameSeconds));

  std::uint64_t quiet = 0, quietAllocating = 0, quietAllocations = 0, quietMax = 0;
  std::uint64_t eventful = 0, eventfulAllocations = 0;
  int tracesLeft = gWhereCount;
  for (auto _ : state) {
    std::uint64_t changes = probe.changes;
    int routines = rig.world.Routines().RunningCount();
    int objects = rig.world.ObjectCount();
    std::uint64_t before = gAllocations.load(std::memory_order_relaxed);
    gStackCount = 0;
    gTrace = gWhere && tracesLeft > 0;
    rig.Frame();
    gTrace = false;
    std::uint64_t made = gAllocations.load(std::memory_order_relaxed) - before;
    bool isQuiet = probe.changes == changes && rig.world.Routines().RunningCount() == routines &&
                   rig.world.ObjectCount() == objects;
    if (isQuiet) {
      tracesLeft -= PrintStacks(tracesLeft);
      ++quiet;
      quietAllocations += made;
      quietMax = std::max(quietMax, made);
      if (made) ++quietAllocating;
    } else {
      ++eventful;
      eventfulAllocations += made;
    }
  }
  auto per = [](std::uint64_t a, std::uint64_t b) { return b ? static_cast<double>(a) / static_cast<double>(b) : 0.0; };
  state.counters["quiet_frames"] = static_cast<double>(quiet);
  state.counters["quiet_allocs_per_frame"] = per(quietAllocations, quiet);
  state.counters["quiet_allocs_max"] = static_cast<double>(quietMax);
  state.counters["quiet_frames_allocating"] = static_cast<double>(quietAllocating);
  state.counters["eventful_frames"] = static_cast<double>(eventful);
  state.counters["eventful_allocs_per_frame"] = per(eventfulAllocations, eventful);
  if (drag && eventful == 0) bench::Fail(state, "the dragged object met no other object");
}

}  // namespace

int main(int argc, char** argv) {
  gSmoke = bench::SmokeRun(argc, argv);
  if (std::string where = bench::TakeFlag(argc, argv, "--where"); !where.empty()) {
    gWhere = true;
    if (where != "1") gWhereCount = std::stoi(where);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  for (int drag : {1, 0})
    benchmark::RegisterBenchmark(drag ? "allocations/dragging" : "allocations/still",
                                 [drag](benchmark::State& s) { BM_Allocations(s, drag != 0); })
        ->Iterations(gSmoke ? 20 : 6000)
        ->Unit(benchmark::kMicrosecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return bench::ExitCode();
}
