// Listeners a service added to events it does not own, removed together when the service goes (or
// when it is done with an ad). The SDKs outlive the scheduler in some orders of shutdown and not in
// others, so every listener is taken back explicitly rather than left behind pointing at a dead object.
#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/event.h"

namespace Services {

class EventSubscriptions {
 public:
  EventSubscriptions() = default;
  ~EventSubscriptions() { Clear(); }
  EventSubscriptions(const EventSubscriptions&) = delete;
  EventSubscriptions& operator=(const EventSubscriptions&) = delete;

  template <class... Args, class F>
  void Add(engine::Event<Args...>& event, F&& listener) {
    const auto id = event.AddListener(std::forward<F>(listener));
    removers.push_back([&event, id] { event.RemoveListener(id); });
  }
  // For an event of an object held by shared ownership: the object is kept until the listener is
  // taken back, so the removal never touches freed memory.
  template <class Owner, class... Args, class F>
  void Add(const std::shared_ptr<Owner>& owner, engine::Event<Args...>& event, F&& listener) {
    const auto id = event.AddListener(std::forward<F>(listener));
    removers.push_back([owner, &event, id] { event.RemoveListener(id); });
  }

  void Clear() {
    auto taken = std::move(removers);
    removers.clear();
    for (auto& remove : taken) remove();
  }
  // The events are gone already (their owner was destroyed): nothing is left to take back.
  void Abandon() { removers.clear(); }
  bool Empty() const { return removers.empty(); }

 private:
  std::vector<std::function<void()>> removers;
};

}  // namespace Services
