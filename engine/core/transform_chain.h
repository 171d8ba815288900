// What a transform and its parents were at one moment: which transforms, at which versions. A pose
// worked out from them (a body's place in the simulation, a clamp to limits) still holds while the
// chain matches: none of them changed since. A transform's version moves with every change of its pose
// and of its parent, so the versions alone tell whether the chain is still the same one.
//
// The links are the transforms' version counters, which lie together apart from the transforms: a
// check reads those, not the transforms. The first two links (an object and its parent, as deep as most
// scenes go) are kept in the chain itself, so a chain kept in an array is checked without another look
// at memory; deeper ones go to the heap.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/transform.h"

namespace engine {

class TransformChain {
 public:
  // Keeps `t`, its parent, its parent's parent ... up to the top, with their versions.
  void Record(const Transform& t) {
    first = &t;
    count = 0;
    deep.clear();
    for (const Transform* at = &t; at; at = at->Parent()) {
      Link link{at->VersionCounter(), at->Version()};
      if (count < kNear) near[count] = link;
      else deep.push_back(link);
      ++count;
    }
  }
  // Whether `t`'s chain is the recorded one at the recorded versions (never, before the first Record).
  bool Matches(const Transform& t) const { return first == &t && StillHolds(); }
  // Whether no transform of the recorded chain changed since (false before the first Record): for a
  // caller that keeps chains apart from the transforms they start at.
  bool StillHolds() const {
    if (count == 0) return false;
    for (std::uint32_t i = 0; i < count; ++i) {
      const Link& link = i < kNear ? near[i] : deep[i - kNear];
      if (*link.counter != link.version) return false;
    }
    return true;
  }
  // The first transform's version counter (null before the first Record), for a caller that fetches it
  // ahead of a loop.
  const std::uint32_t* FirstCounter() const { return count ? near[0].counter : nullptr; }

 private:
  struct Link {
    const std::uint32_t* counter = nullptr;
    std::uint32_t version = 0;
  };
  static constexpr std::uint32_t kNear = 2;
  const Transform* first = nullptr;
  std::array<Link, kNear> near{};
  std::uint32_t count = 0;
  std::vector<Link> deep;  // links past the first kNear
};

}  // namespace engine
