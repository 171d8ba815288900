#include "engine/core/routine.h"

#include <algorithm>
#include <string>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"

namespace engine {

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (handle) handle.destroy();
    handle = o.handle;
    o.handle = nullptr;
  }
  return *this;
}

Routine::~Routine() {
  if (handle) handle.destroy();
}

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
  if (auto next = h.promise().continuation) return next;
  return std::noop_coroutine();
}

std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
  auto& child = handle.promise();
  child.scheduler = parent.promise().scheduler;
  child.slot = parent.promise().slot;
  child.continuation = parent;
  return handle;
}

void Routine::await_resume() {
  if (handle && handle.promise().error) std::rethrow_exception(handle.promise().error);
}

namespace detail {
void AwaitedOutsideARoutine(const char* what) {
  std::string message = std::string(what) + " awaited outside a started routine; use StartRoutine";
  AssertFailed("scheduler", message.c_str(), __FILE__, __LINE__);
}
}  // namespace detail

void SecondsAwaiter::await_suspend(Routine::Handle h) {
  if (!h.promise().scheduler) detail::AwaitedOutsideARoutine("Seconds()");
  h.promise().scheduler->WaitSeconds(h.promise().slot, h, seconds);
}

RoutineScheduler::~RoutineScheduler() { StopAll(); }

RoutineHandle RoutineScheduler::Start(Routine routine, Component& owner) {
  Routine::Handle root = routine.Release();
  if (!root) return {};
  std::uint32_t index;
  if (!freeSlots.empty()) {
    index = freeSlots.back();
    freeSlots.pop_back();
  } else {
    index = static_cast<std::uint32_t>(slots.size());
    slots.emplace_back();
  }
  Slot& s = slots[index];
  s.root = root;
  s.owner = &owner;
  s.alive = true;
  s.stopRequested = false;
  root.promise().scheduler = this;
  root.promise().slot = index;
  ++running;
  RoutineHandle handle{index, s.generation};
  Run(index, root);  // the first step runs at once
  return handle;
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
  return handle.IsValid() && handle.slot < slots.size() && slots[handle.slot].alive &&
         slots[handle.slot].generation == handle.generation && !slots[handle.slot].stopRequested;
}

void RoutineScheduler::Stop(RoutineHandle handle) {
  if (IsRunning(handle)) Drop(handle.slot, true);
}

void RoutineScheduler::StopOwnedBy(const Component& owner) {
  for (std::uint32_t i = 0; i < slots.size(); ++i)
    if (slots[i].alive && slots[i].owner == &owner) Drop(i, true);
}

void RoutineScheduler::StopInactiveOwners() {
  for (std::uint32_t i = 0; i < slots.size(); ++i) {
    Slot& s = slots[i];
    if (s.alive && (s.owner->IsDestroyed() || !s.owner->Object().ActiveInHierarchy())) Drop(i, true);
  }
}

void RoutineScheduler::StopAll() {
  for (std::uint32_t i = 0; i < slots.size(); ++i)
    if (slots[i].alive) Drop(i, true);
  StrikeDropped();
}

bool RoutineScheduler::Executing(std::uint32_t index) {
  if (index == current) {
    outcome |= kStopped;
    return true;
  }
  for (Outer& o : outer)
    if (o.slot == index) {
      o.outcome |= kStopped;
      return true;
    }
  return false;
}

void RoutineScheduler::Drop(std::uint32_t index, bool listed) {
  Slot& s = slots[index];
  if (!s.alive) return;
  if (Executing(index)) {  // a sequence that stops itself (or its owner) is dropped when its step returns
    s.stopRequested = true;
    return;
  }
  Routine::Handle root = s.root;
  s.alive = false;
  s.stopRequested = false;
  s.root = nullptr;
  s.owner = nullptr;
  if (++s.generation == 0) s.generation = 1;
  --running;
  // A sequence that was not executing is waiting, and its wait is listed: the slot is reused only after
  // the wait is struck off (at the next routine step or resume, whichever comes first).
  if (listed) {
    s.dropping = true;
    dropped.push_back(index);
  } else {
    freeSlots.push_back(index);
  }
  root.destroy();  // destroys awaited sub-sequences with it
}

void RoutineScheduler::StrikeDropped() {
  if (dropped.empty()) return;
  auto gone = [this](const Wait& w) { return slots[w.slot].dropping; };
  ready.erase(std::remove_if(ready.begin() + static_cast<std::ptrdiff_t>(readyHead), ready.end(), gone), ready.end());
  dueTimers.erase(std::remove_if(dueTimers.begin() + static_cast<std::ptrdiff_t>(dueHead), dueTimers.end(), gone),
                  dueTimers.end());
  std::erase_if(pending, gone);
  if (std::erase_if(timers, gone) > 0) std::make_heap(timers.begin(), timers.end(), Later{});
  for (std::uint32_t index : dropped) {
    slots[index].dropping = false;
    freeSlots.push_back(index);
  }
  dropped.clear();
  Relist();
}

void RoutineScheduler::Relist() {
  listedTime = !pending.empty()           ? pending.back().time
               : readyHead < ready.size() ? ready.back().time
                                          : -1e300;
}

void RoutineScheduler::PushTimer(std::uint32_t slot, std::coroutine_handle<> leaf, double time) {
  timers.push_back({time, seq++, leaf, slot});
  std::push_heap(timers.begin(), timers.end(), Later{});
}

void RoutineScheduler::WaitNextFrameSlow(std::uint32_t slot, std::coroutine_handle<> leaf) {
  if (now < listedTime) {
    PushTimer(slot, leaf, now);  // the clock ran backwards (a negative time scale): keep the order
    return;
  }
  pending.push_back({now, seq++, leaf, slot});  // grows the list
  listedTime = now;
}

void RoutineScheduler::WaitSeconds(std::uint32_t slot, std::coroutine_handle<> leaf, float seconds) {
  outcome |= kWaited;
  PushTimer(slot, leaf, now + static_cast<double>(seconds));
}

void RoutineScheduler::Rotate() {
  if (pending.empty()) return;
  if (readyHead == ready.size()) {
    ready.clear();
    readyHead = 0;
    ready.swap(pending);
    return;
  }
  // Waits left over from an earlier step (the clock stood behind them) go first.
  ready.erase(ready.begin(), ready.begin() + static_cast<std::ptrdiff_t>(readyHead));
  readyHead = 0;
  ready.insert(ready.end(), pending.begin(), pending.end());
  pending.clear();
}

void RoutineScheduler::Run(std::uint32_t index, std::coroutine_handle<> leaf) {
  if (current != kNone) outer.push_back({current, outcome});
  current = index;
  outcome = 0;
  leaf.resume();
  const std::uint8_t step = outcome;
  if (outer.empty()) {
    current = kNone;
  } else {
    current = outer.back().slot;
    outcome = outer.back().outcome;
    outer.pop_back();
  }
  if (step != kWaited) AfterStep(index, step);
}

void RoutineScheduler::AfterStep(std::uint32_t index, std::uint8_t step) {
  Slot& s = slots[index];  // the step may have started routines and grown the table
  if (s.root.done()) {
    if (s.root.promise().error) {
      try {
        std::rethrow_exception(s.root.promise().error);
      } catch (const std::exception& e) {
        Log::Error(std::string("timed sequence ended by an exception: ") + e.what());
      } catch (...) {
        Log::Error("timed sequence ended by an exception");
      }
    }
    Drop(index, false);
  } else if (!(step & kWaited)) {
    Log::Error("timed sequence suspended on something other than Seconds, NextFrame or a routine");
    Drop(index, false);
  } else {
    Drop(index, true);  // stopped while executing; its last wait is listed
  }
}

void RoutineScheduler::ResumeDue(double clock, std::uint64_t frame) {
  // Waits end when the clock reaches their end; the tolerance absorbs the rounding of summed steps.
  constexpr double kTolerance = 1e-6;  // covers float waits widened to double (0.2f is 0.2000000030)
  if (frame != nowFrame) Rotate();
  now = clock;
  nowFrame = frame;
  StrikeDropped();
  const double limit = clock + kTolerance;
  constexpr std::size_t kAhead = 4;
  // The timers due in this step, in order.
  while (!timers.empty() && timers.front().time <= limit) {
    std::pop_heap(timers.begin(), timers.end(), Later{});
    dueTimers.push_back(timers.back());
    timers.pop_back();
  }
  // Merge the next-frame waits (in due order: the first one not due ends their share) with the due
  // timers: run the list's waits up to the next timer, then the timer, and so on. Nothing is added to
  // either during the step (new waits go to `pending` and the heap); a stop strikes waits not yet
  // reached, and the bounds are worked out again after it.
  for (;;) {
    const Wait* const base = ready.data();
    const std::size_t size = ready.size();
    const Wait* timer = dueHead < dueTimers.size() ? &dueTimers[dueHead] : nullptr;
    const Wait* w = base + readyHead;
    const Wait* const stop = timer ? std::partition_point(w, base + size,
                                                          [&](const Wait& x) { return x.time <= limit && !Later{}(x, *timer); })
                                   : std::partition_point(w, base + size, [&](const Wait& x) { return x.time <= limit; });
    // The frames resumed next are scattered over the pool: fetch them while this one runs.
    const Wait* const fetchEnd = base + (size > kAhead ? size - kAhead : 0);
    bool struck = false;
    for (; w != stop; ++w) {
      if (w < fetchEnd) {
        const char* next = static_cast<const char*>(w[kAhead].leaf.address());
        __builtin_prefetch(next);
        __builtin_prefetch(next + 64);
        __builtin_prefetch(next + 128);
      }
      const std::uint32_t slot = w->slot;
      current = slot;
      outcome = 0;
      w->leaf.resume();
      current = kNone;
      if (outcome != kWaited) AfterStep(slot, outcome);
      if (!dropped.empty()) {
        struck = true;
        ++w;
        break;
      }
    }
    readyHead = static_cast<std::size_t>(w - base);
    if (struck) {
      StrikeDropped();
      continue;
    }
    if (!timer) break;
    ++dueHead;
    Run(timer->slot, timer->leaf);
    StrikeDropped();
  }
  if (readyHead == ready.size()) {
    ready.clear();
    readyHead = 0;
  }
  dueTimers.clear();
  dueHead = 0;
  Relist();
}

}  // namespace engine
