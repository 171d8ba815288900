// The stand-ins' main-thread queue. A real SDK answers from its own threads and hands the answer back
// to the game's main thread; here every answer is a work item that runs in one fixed step of the frame
// (see OutsideSystem), after a delay in real seconds. The rule that makes the services predictable:
// an item never runs inside the call that posted it, and an item posted while the queue is being
// pumped waits for the next pump, even with no delay. Items that are due in the same pump run in the
// order of their due time, then the order they were posted.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace outside {

class MainThreadQueue {
 public:
  void Post(std::function<void()> work) { PostAfter(0.0, std::move(work)); }
  void PostAfter(double seconds, std::function<void()> work);

  // Advances the queue's clock by `realDt` seconds and runs every item that is due and was posted
  // before this call. `beforeRun` runs after the clock moved and before the items (the ad screen's
  // countdown), and what it posts runs in this same pump.
  void Pump(double realDt, const std::function<void()>& beforeRun = {});

  double Now() const { return now; }
  int PendingCount() const { return static_cast<int>(items.size()); }
  bool IsPumping() const { return pumping; }

 private:
  struct Item {
    double due;
    std::uint64_t order;
    std::function<void()> work;
  };
  std::vector<Item> items;
  double now = 0;
  std::uint64_t nextOrder = 0;
  bool pumping = false;
};

}  // namespace outside
