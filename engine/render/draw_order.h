// A renderer's draw order (higher is drawn on top) that tells when any draw order changes: giving one a
// new value moves a version shared by every draw order, so work that depends only on who is drawn above
// whom (an overlap stay comparing two orders, see SceneObject::HearStaysOnChangeOf) can be skipped while
// the version stands. It reads and assigns as the int it holds.
#pragma once

#include <cstdint>

namespace engine {

class DrawOrder {
 public:
  constexpr DrawOrder(int value = 0) : value(value) {}  // NOLINT(google-explicit-constructor): an int as it reads
  DrawOrder(const DrawOrder&) = default;
  DrawOrder& operator=(const DrawOrder& other) { return *this = other.value; }
  DrawOrder& operator=(int newValue) {
    if (newValue != value) {
      value = newValue;
      ++version;
    }
    return *this;
  }
  constexpr operator int() const { return value; }  // NOLINT(google-explicit-constructor)
  constexpr int Value() const { return value; }

  // Moves whenever any draw order takes a new value (assigning the one it holds is no change).
  static const std::uint64_t& Version() { return version; }

 private:
  int value;
  static inline std::uint64_t version = 0;
};

}  // namespace engine
