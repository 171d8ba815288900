/*
 * Keeps delayed work in an unsorted list and, on each pump, takes out what is due, sorts it and
 * runs it.
 */
#include "outside/main_thread.h"

#include <algorithm>

#include "engine/core/log.h"

namespace outside {

void MainThreadQueue::PostAfter(double seconds, std::function<void()> work) {
  // A negative delay counts as none, so an item is never due before the moment it was posted.
  items.push_back({now + std::max(0.0, seconds), nextOrder++, std::move(work)});
}

void MainThreadQueue::Pump(double realDt, const std::function<void()>& beforeRun) {
  PUTAWAY_ASSERT(!pumping, "the outside services' queue is pumped once per frame step, never from an item");
  pumping = true;
  now += std::max(0.0, realDt);
  if (beforeRun) beforeRun();
  const std::uint64_t boundary = nextOrder;
  // Due items leave `items` before the first one runs, so work may post freely: the vector can
  // grow without disturbing this loop, and the new items wait for the next pump.
  std::vector<Item> due;
  auto split = std::stable_partition(items.begin(), items.end(), [&](const Item& item) {
    return !(item.due <= now && item.order < boundary);
  });
  std::move(split, items.end(), std::back_inserter(due));
  items.erase(split, items.end());
  std::sort(due.begin(), due.end(), [](const Item& a, const Item& b) {
    return a.due != b.due ? a.due < b.due : a.order < b.order;
  });
  for (Item& item : due) item.work();
  pumping = false;
}

}  // namespace outside
