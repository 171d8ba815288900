// What a transform and its parents were at one moment: which transforms, at which versions. A pose
// worked out from them (a body's place in the simulation, a clamp to limits) still holds while the
// chain matches: the same transforms, none changed since.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/transform.h"

namespace engine {

class TransformChain {
 public:
  // Keeps `t`, its parent, its parent's parent ... up to the top, with their versions.
  void Record(const Transform& t) {
    links.clear();
    for (const Transform* at = &t; at; at = at->Parent()) links.emplace_back(at, at->Version());
  }
  // Whether `t`'s chain is the recorded one, link by link, at the recorded versions (never, before the
  // first Record).
  bool Matches(const Transform& t) const {
    std::size_t i = 0;
    for (const Transform* at = &t; at; at = at->Parent(), ++i)
      if (i == links.size() || links[i].first != at || links[i].second != at->Version()) return false;
    return i == links.size();
  }
  // Where the links are kept, for a caller that fetches them ahead of a loop.
  const void* Storage() const { return links.data(); }

 private:
  std::vector<std::pair<const Transform*, std::uint32_t>> links;
};

}  // namespace engine
