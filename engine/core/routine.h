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
    // Frames come from the main thread's pool (routine_frames.cpp): sequences restart their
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
  inline void await_suspend(Routine::Handle h);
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

  // The frame's routine step, once a frame: resumes every sequence due at `clock`.
  void ResumeDue(double clock, std::uint64_t frame);
  int RunningCount() const { return running; }

  // Used by the awaiters, always for the sequence being run.
  void WaitSeconds(std::uint32_t slot, std::coroutine_handle<> leaf, float seconds);
  inline void WaitNextFrame(std::uint32_t slot, std::coroutine_handle<> leaf);

  // The clock and frame that new waits are measured from.
  void SetNow(double clock, std::uint64_t frame) {
    if (frame != nowFrame) Rotate();
    now = clock;
    nowFrame = frame;
  }

 private:
  // A running sequence. Nothing here is touched on the common path of a resume (a wait made, the
  // sequence suspended again): the wait lists carry what the resume needs.
  struct Slot {
    Routine::Handle root;
    Component* owner = nullptr;
    std::uint32_t generation = 1;
    bool alive = false;
    bool stopRequested = false;  // stopped while executing: dropped when its step returns
    bool dropping = false;       // stopped, its waits not yet struck off the lists
  };
  // A wait: due at `time`, resumed in (time, seq) order. `leaf` is
  // the innermost awaiting sequence. A stopped sequence's wait is struck off before anything else
  // resumes, so a listed wait always belongs to a live sequence and needs no check when it is run.
  struct Wait {
    double time;
    std::uint64_t seq;
    std::coroutine_handle<> leaf;
    std::uint32_t slot;
  };
  struct Later {
    bool operator()(const Wait& a, const Wait& b) const {
      return a.time != b.time ? a.time > b.time : a.seq > b.seq;
    }
  };
  // What the step being run did before it returned to the scheduler.
  enum : std::uint8_t { kWaited = 1, kStopped = 2 };
  struct Outer {
    std::uint32_t slot;
    std::uint8_t outcome;
  };

  void PushTimer(std::uint32_t slot, std::coroutine_handle<> leaf, double time);
  void WaitNextFrameSlow(std::uint32_t slot, std::coroutine_handle<> leaf);
  void Rotate();
  void Run(std::uint32_t slot, std::coroutine_handle<> leaf);
  void AfterStep(std::uint32_t slot, std::uint8_t step);
  // `listed`: the sequence has a wait on the lists (anything not executing, or stopped after a wait).
  void Drop(std::uint32_t slot, bool listed);
  void StrikeDropped();
  bool Executing(std::uint32_t slot);
  void Relist();

  std::vector<Slot> slots;
  std::vector<std::uint32_t> freeSlots;
  std::vector<std::uint32_t> dropped;  // slots stopped while their waits are still listed
  // Timed waits, a heap by (time, seq). The routine step takes the ones due out first, in order, and
  // merges only that batch: a wait made during the step goes to the heap and so never ends in that
  // step, even one already over when made (a loop of zero waits cannot hold a frame forever).
  std::vector<Wait> timers;
  std::vector<Wait> dueTimers;
  std::size_t dueHead = 0;
  // Next-frame waits, the most common kind, skip the heap: made in order, they are already sorted by
  // (time, seq) as long as the clock does not run backwards (a wait made while the clock is behind the
  // last one listed goes to the heap). `pending` collects the waits made in this frame; when the frame
  // changes they move to `ready`, which the next routine step reads front to back and merges with
  // the due timers. Waits made during the step go to `pending`, so a swap, not a copy, moves them on.
  std::vector<Wait> ready;
  std::size_t readyHead = 0;
  std::vector<Wait> pending;
  double listedTime = -1e300;  // the time of the last next-frame wait listed
  std::uint64_t seq = 0;
  double now = 0;
  std::uint64_t nowFrame = 0;
  // The sequence being run and what its step did; `outer` holds the runs it interrupted (a sequence
  // started from inside another runs its first step at once).
  static constexpr std::uint32_t kNone = 0xffffffffu;
  std::uint32_t current = kNone;
  std::uint8_t outcome = 0;
  std::vector<Outer> outer;
  int running = 0;
};

inline void RoutineScheduler::WaitNextFrame(std::uint32_t slot, std::coroutine_handle<> leaf) {
  outcome |= kWaited;
  if (now >= listedTime && pending.size() != pending.capacity()) [[likely]] {
    pending.push_back({now, seq++, leaf, slot});
    listedTime = now;
  } else {
    WaitNextFrameSlow(slot, leaf);
  }
}

namespace detail {
[[noreturn]] void AwaitedOutsideARoutine(const char* what);
}

inline void NextFrameAwaiter::await_suspend(Routine::Handle h) {
  Routine::promise_type& p = h.promise();
  if (!p.scheduler) detail::AwaitedOutsideARoutine("NextFrame()");
  p.scheduler->WaitNextFrame(p.slot, h);
}

}  // namespace engine
