// Handles between objects. A handle keeps a shared life token of its target; destroying the target
// (at the end of the frame) clears the token, so every handle to it reads as invalid and compares equal
// to null. A handle never dangles, whatever order objects die in.
#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>

#include "engine/core/log.h"

namespace engine {

struct LifeToken {
  bool alive = true;
};
using LifeTokenPtr = std::shared_ptr<LifeToken>;

// Anything a handle can point at exposes its token through Life().
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT: null converts implicitly, as for pointers
  Ref(T* target) : ptr(target), life(target ? target->Life() : nullptr) {}  // NOLINT
  Ref(T& target) : Ref(&target) {}                                         // NOLINT
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& other) : ptr(other.Get()), life(other.Get() ? other.Get()->Life() : nullptr) {}  // NOLINT

  bool IsValid() const { return ptr != nullptr && life && life->alive; }
  explicit operator bool() const { return IsValid(); }
  T* Get() const { return IsValid() ? ptr : nullptr; }
  // Whether this names `target` (not null) and it still lives; a handle to something else costs one
  // compare (hooks that run on every step ask this of every object they touch).
  bool PointsAt(const T* target) const { return ptr == target && IsValid(); }
  T* operator->() const {
    PUTAWAY_ASSERT(IsValid(), "dereferencing a null or destroyed handle; check IsValid() first");
    return ptr;
  }
  T& operator*() const { return *operator->(); }

  template <class U>
  Ref<U> As() const {
    return Ref<U>(dynamic_cast<U*>(Get()));
  }
  void Reset() {
    ptr = nullptr;
    life.reset();
  }

  friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
  friend bool operator==(const Ref& a, std::nullptr_t) { return !a.IsValid(); }
  friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

 private:
  T* ptr = nullptr;
  LifeTokenPtr life;
};

}  // namespace engine
