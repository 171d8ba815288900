// Notifications. Callback<...> is a single slot (assigning replaces; calling an empty slot does
// nothing). Event<...> has several listeners, called in the order they were added; removing a
// listener while the event is being raised is safe.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class Callback {
 public:
  Callback() = default;
  template <class F>
  Callback(F f) : fn(std::move(f)) {}  // NOLINT: assigned like a plain function
  template <class F>
  Callback& operator=(F f) {
    fn = std::move(f);
    return *this;
  }
  explicit operator bool() const { return static_cast<bool>(fn); }
  void operator()(Args... args) const {
    if (fn) fn(args...);
  }
  void Reset() { fn = nullptr; }

 private:
  std::function<void(Args...)> fn;
};

template <class... Args>
class Event {
 public:
  using ListenerId = std::uint32_t;

  ListenerId AddListener(std::function<void(Args...)> fn) {
    listeners.push_back({++lastId, std::move(fn)});
    return lastId;
  }
  void RemoveListener(ListenerId id) {
    for (auto& l : listeners)
      if (l.id == id) l.fn = nullptr;
    if (raising == 0) Compact();
  }
  void RemoveAllListeners() {
    for (auto& l : listeners) l.fn = nullptr;
    if (raising == 0) Compact();
  }
  int ListenerCount() const {
    int n = 0;
    for (auto& l : listeners) n += l.fn ? 1 : 0;
    return n;
  }
  void Invoke(Args... args) {
    ++raising;
    // Listeners added while raising wait for the next raise.
    const std::size_t count = listeners.size();
    for (std::size_t i = 0; i < count; ++i) {
      if (listeners[i].fn) {
        auto fn = listeners[i].fn;  // the listener may remove itself
        fn(args...);
      }
    }
    if (--raising == 0) Compact();
  }

 private:
  struct Listener {
    ListenerId id;
    std::function<void(Args...)> fn;
  };
  void Compact() {
    std::erase_if(listeners, [](const Listener& l) { return !l.fn; });
  }
  std::vector<Listener> listeners;
  ListenerId lastId = 0;
  int raising = 0;
};

}  // namespace engine
