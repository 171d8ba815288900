// Timed sequences: C++20 coroutines owned by a component. `co_await Seconds(t)` waits in game time
// (standing still at time scale 0); `co_await NextFrame()` waits one frame; `co_await OtherRoutine()`
// runs a sub-sequence to its end. Sequences resume in the frame's routine step, in the order they
// became due. The scheduler owns every running sequence; a RoutineHandle only names one.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <vector>

namespace engine {

class Component;
class SceneObject;
class RoutineScheduler;

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    std::coroutine_handle<> await_suspend(Handle h) noexcept;
    void await_resume() noexcept {}
  };

  struct promise_type {
    RoutineScheduler* scheduler = nullptr;
    std::uint32_t slot = 0;
    std::coroutine_handle<> continuation;  // the routine awaiting this one, if any
    std::exception_ptr error;
    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
    // Frames come from a pool of this thread's (routine_frames.cpp): sequences restart their
    // sub-sequences all the time, and frames side by side resume without a cache miss each.
    static void* operator new(std::size_t size);
    static void operator delete(void* frame, std::size_t size) noexcept;
  };

  Routine() = default;
  Routine(Routine&& o) noexcept : handle(o.handle) { o.handle = nullptr; }
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  ~Routine();

  // Awaiting a routine from another routine runs it as a sub-sequence.
  bool await_ready() const noexcept { return !handle || handle.done(); }
  std::coroutine_handle<> await_suspend(Handle parent) noexcept;
  void await_resume();

  Handle Release() {
    Handle h = handle;
    handle = nullptr;
    return h;
  }

 private:
  explicit Routine(Handle h) : handle(h) {}
  Handle handle;
};

struct SecondsAwaiter {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};
struct NextFrameAwaiter {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};

inline SecondsAwaiter Seconds(float seconds) { return {seconds}; }
inline NextFrameAwaiter NextFrame() { return {}; }

struct RoutineHandle {
  std::uint32_t slot = 0;
  std::uint32_t generation = 0;  // 0: no routine
  bool IsValid() const { return generation != 0; }
};

class RoutineScheduler {
 public:
  RoutineScheduler() = default;
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  RoutineHandle Start(Routine routine, Component& owner);
  bool IsRunning(RoutineHandle handle) const;
  void Stop(RoutineHandle handle);
  void StopOwnedBy(const Component& owner);
  // Drops every sequence whose owning object is no longer active in the hierarchy.
  void StopInactiveOwners();
  void StopAll();

  // The frame's routine step: resumes every sequence due at `clock`.
  void ResumeDue(double clock, std::uint64_t frame);
  int RunningCount() const { return running; }

  // Used by the awaiters.
  void WaitSeconds(std::uint32_t slot, std::coroutine_handle<> leaf, float seconds);
  void WaitNextFrame(std::uint32_t slot, std::coroutine_handle<> leaf);

  // The clock and frame that new waits are measured from.
  void SetNow(double clock, std::uint64_t frame) {
    now = clock;
    nowFrame = frame;
  }

 private:
  struct Slot {
    Routine::Handle root;
    std::coroutine_handle<> leaf;
    Component* owner = nullptr;
    std::uint32_t generation = 1;
    bool alive = false;
    bool waiting = false;
    bool inside = false;        // currently executing
    bool stopRequested = false;
  };
  struct Due {
    double time;
    std::uint64_t seq;
    std::uint64_t minFrame;
    std::uint32_t slot;
    std::uint32_t generation;
  };
  struct Later {
    bool operator()(const Due& a, const Due& b) const {
      return a.time != b.time ? a.time > b.time : a.seq > b.seq;
    }
  };

  void Push(std::uint32_t slot, double time, std::uint64_t minFrame);
  void Run(std::uint32_t slot);
  void Drop(std::uint32_t slot);

  std::vector<Slot> slots;
  std::vector<std::uint32_t> freeSlots;
  std::vector<Due> heap;
  std::vector<Due> deferred;
  // Next-frame waits, the most common kind, skip the heap: made in order, they are already sorted by
  // (time, seq) as long as the clock does not run backwards, and the routine step merges them with
  // the heap in that order. A wait made while the clock is behind the last one goes to the heap.
  std::vector<Due> nextFrame;
  std::size_t nextFrameHead = 0;
  std::uint64_t seq = 0;
  double now = 0;
  std::uint64_t nowFrame = 0;
  bool inPass = false;
  int running = 0;
};

}  // namespace engine
