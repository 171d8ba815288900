// What a transform and its parents were at one moment: which transforms, at which versions. A pose
// worked out from them (a body's place in the simulation, a clamp to limits) still holds while the
// chain matches: the same transforms, none changed since.
//
// The first two links (an object and its parent, as deep as most scenes go) are kept in the chain
// itself, so a chain kept in an array is checked without a second look at memory; deeper ones go to
// the heap.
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
    count = 0;
    deep.clear();
    for (const Transform* at = &t; at; at = at->Parent()) {
      Link link{at, at->Version()};
      if (count < kNear) near[count] = link;
      else deep.push_back(link);
      ++count;
    }
  }
  // Whether `t`'s chain is the recorded one, link by link, at the recorded versions (never, before the
  // first Record).
  bool Matches(const Transform& t) const { return count != 0 && near[0].at == &t && StillHolds(); }
  // Whether the recorded chain is still what its first transform's chain is (false before the first
  // Record): for a caller that keeps chains apart from the transforms they start at.
  bool StillHolds() const {
    if (count == 0) return false;
    const Transform* at = near[0].at;
    for (std::uint32_t i = 0; i < count; ++i) {
      const Link& link = i < kNear ? near[i] : deep[i - kNear];
      if (at != link.at || at->Version() != link.version) return false;
      at = at->Parent();
    }
    return at == nullptr;
  }
  // The transform the chain starts at (null before the first Record), for a caller that fetches it
  // ahead of a loop.
  const Transform* First() const { return count ? near[0].at : nullptr; }

 private:
  struct Link {
    const Transform* at = nullptr;
    std::uint32_t version = 0;
  };
  static constexpr std::uint32_t kNear = 2;
  std::array<Link, kNear> near{};
  std::uint32_t count = 0;
  std::vector<Link> deep;  // links past the first kNear
};

}  // namespace engine
