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

void SecondsAwaiter::await_suspend(Routine::Handle h) {
  PUTAWAY_ASSERT(h.promise().scheduler, "Seconds() awaited outside a started routine; use StartRoutine");
  h.promise().scheduler->WaitSeconds(h.promise().slot, h, seconds);
}

void NextFrameAwaiter::await_suspend(Routine::Handle h) {
  PUTAWAY_ASSERT(h.promise().scheduler, "NextFrame() awaited outside a started routine; use StartRoutine");
  h.promise().scheduler->WaitNextFrame(h.promise().slot, h);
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
  s.leaf = root;
  s.owner = &owner;
  s.alive = true;
  s.waiting = false;
  s.stopRequested = false;
  root.promise().scheduler = this;
  root.promise().slot = index;
  ++running;
  RoutineHandle handle{index, s.generation};
  Run(index);  // the first step runs at once
  return handle;
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
  return handle.IsValid() && handle.slot < slots.size() && slots[handle.slot].alive &&
         slots[handle.slot].generation == handle.generation && !slots[handle.slot].stopRequested;
}

void RoutineScheduler::Stop(RoutineHandle handle) {
  if (IsRunning(handle)) Drop(handle.slot);
}

void RoutineScheduler::StopOwnedBy(const Component& owner) {
  for (std::uint32_t i = 0; i < slots.size(); ++i)
    if (slots[i].alive && slots[i].owner == &owner) Drop(i);
}

void RoutineScheduler::StopInactiveOwners() {
  for (std::uint32_t i = 0; i < slots.size(); ++i) {
    Slot& s = slots[i];
    if (s.alive && (s.owner->IsDestroyed() || !s.owner->Object().ActiveInHierarchy())) Drop(i);
  }
}

void RoutineScheduler::StopAll() {
  for (std::uint32_t i = 0; i < slots.size(); ++i)
    if (slots[i].alive) Drop(i);
}

void RoutineScheduler::Drop(std::uint32_t index) {
  Slot& s = slots[index];
  if (!s.alive) return;
  if (s.inside) {  // a sequence that stops itself (or its owner) is dropped when it next suspends
    s.stopRequested = true;
    return;
  }
  Routine::Handle root = s.root;
  s.alive = false;
  s.root = nullptr;
  s.leaf = nullptr;
  s.owner = nullptr;
  if (++s.generation == 0) s.generation = 1;
  freeSlots.push_back(index);
  --running;
  root.destroy();  // destroys awaited sub-sequences with it
}

void RoutineScheduler::Push(std::uint32_t slot, double time, std::uint64_t minFrame) {
  heap.push_back({time, seq++, minFrame, slot, slots[slot].generation});
  std::push_heap(heap.begin(), heap.end(), Later{});
}

void RoutineScheduler::WaitSeconds(std::uint32_t slot, std::coroutine_handle<> leaf, float seconds) {
  Slot& s = slots[slot];
  s.leaf = leaf;
  s.waiting = true;
  // A wait that is already over when it starts inside the routine step still waits for the next frame,
  // so a loop of zero waits cannot hold a frame forever.
  Push(slot, now + static_cast<double>(seconds), inPass ? nowFrame + 1 : nowFrame);
}

void RoutineScheduler::WaitNextFrame(std::uint32_t slot, std::coroutine_handle<> leaf) {
  Slot& s = slots[slot];
  s.leaf = leaf;
  s.waiting = true;
  if (nextFrame.size() > nextFrameHead && now < nextFrame.back().time) {
    Push(slot, now, nowFrame + 1);  // the clock ran backwards (a negative time scale): keep the order
    return;
  }
  nextFrame.push_back({now, seq++, nowFrame + 1, slot, s.generation});
}

void RoutineScheduler::Run(std::uint32_t index) {
  {
    Slot& s = slots[index];
    s.waiting = false;
    s.inside = true;
    std::coroutine_handle<> leaf = s.leaf;
    leaf.resume();
  }
  Slot& s = slots[index];  // the step may have started routines and grown the table
  s.inside = false;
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
    Drop(index);
  } else if (s.stopRequested) {
    Drop(index);
  } else if (!s.waiting) {
    Log::Error("timed sequence suspended on something other than Seconds, NextFrame or a routine");
    Drop(index);
  }
}

void RoutineScheduler::ResumeDue(double clock, std::uint64_t frame) {
  // Waits end when the clock reaches their end; the tolerance absorbs the rounding of summed steps.
  constexpr double kTolerance = 1e-6;  // covers float waits widened to double (0.2f is 0.2000000030)
  now = clock;
  nowFrame = frame;
  inPass = true;
  for (;;) {
    bool fromHeap = !heap.empty() && heap.front().time <= clock + kTolerance;
    // Next-frame waits are in due order, so the first one not due yet ends their share of the pass
    // (those made during it come after it and wait for the next frame).
    bool fromList = nextFrameHead < nextFrame.size() && nextFrame[nextFrameHead].minFrame <= frame &&
                    nextFrame[nextFrameHead].time <= clock + kTolerance;
    if (fromHeap && fromList) fromHeap = Later{}(nextFrame[nextFrameHead], heap.front());
    if (!fromHeap && !fromList) break;
    Due due;
    if (fromHeap) {
      std::pop_heap(heap.begin(), heap.end(), Later{});
      due = heap.back();
      heap.pop_back();
    } else {
      due = nextFrame[nextFrameHead++];
    }
    if (due.slot >= slots.size()) continue;
    Slot& s = slots[due.slot];
    if (!s.alive || s.generation != due.generation || !s.waiting) continue;
    if (due.minFrame > frame) {
      deferred.push_back(due);
      continue;
    }
    // A sequence whose owner was deactivated or destroyed is already gone: the world drops them at
    // once (StopInactiveOwners, StopOwnedBy), so the owner need not be looked at here.
    Run(due.slot);
  }
  nextFrame.erase(nextFrame.begin(), nextFrame.begin() + static_cast<std::ptrdiff_t>(nextFrameHead));
  nextFrameHead = 0;
  for (const Due& d : deferred) {
    heap.push_back(d);
    std::push_heap(heap.begin(), heap.end(), Later{});
  }
  deferred.clear();
  inPass = false;
}

}  // namespace engine
