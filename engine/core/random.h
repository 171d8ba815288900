// Seedable random numbers in a range. The mapping from the generator's bits to a range is our own, so a
// seed gives the same sequence on every standard library.
#pragma once

#include <cstdint>
#include <random>

namespace engine {

class Random {
 public:
  explicit Random(std::uint64_t seed = 1) : gen(seed) {}
  void Seed(std::uint64_t seed) { gen.seed(seed); }
  // Integers in [min, maxExclusive); returns min when the range is empty.
  int Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - min);
    return static_cast<int>(min + static_cast<std::int64_t>(gen() % span));
  }
  // Floats in [min, max], both ends included.
  float Range(float min, float max) {
    double unit = static_cast<double>(gen() >> 11) / static_cast<double>((1ull << 53) - 1);
    return static_cast<float>(min + (max - min) * unit);
  }
  float Value() { return Range(0.0f, 1.0f); }

 private:
  std::mt19937_64 gen;
};

}  // namespace engine
