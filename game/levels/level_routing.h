// The level's pointer routing: turns the primary pointer into MouseDown, MouseDrag and MouseUp on exactly
// one object. The pressed object is found with a physics query at the pointer and identified by its
// scene-object name, read as an index into the level's `actions`. The level base class owns one and
// calls Action or Action2 once per guarded frame.
//
// It reads the pointer through PointerInput::Unclaimed(): a gesture whose press an ad or the interface
// claimed (a HUD button, an open panel, the curtain's blocker) does not exist for it, so such a press
// picks nothing and its release ends no gesture the level started earlier.
//
// Inconsistent scene data never crashes the routing; each case is logged once per gesture:
//  - an integer name outside `actions` (or naming an empty entry): the press is dropped and `curColl`
//    is left as it was, like a press on an unpickable object;
//  - a held object whose name stops reading as an integer before the release: that frame's call is
//    skipped; `curColl` stays set, so the gesture goes on if the name comes back, and the release clears
//    `curColl` without a MouseUp;
//  - a collider without a renderer among Action2's results: it sorts as draw order 0.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"

class Actions;

class LevelRouting {
 public:
  engine::Ref<engine::Collider2D> curColl;

  // The level's `actions` list, a field of `owner` (the level controller). The routing reads it only
  // while the owner lives, so a routing that outlives or is copied away from its controller routes
  // nothing instead of reading freed memory.
  void Bind(const engine::Component& owner, const std::vector<engine::Ref<Actions>>& actions);

  void Action(engine::World& world, float distance, std::optional<std::uint32_t> layerMask = std::nullopt);
  void Action2(engine::World& world, float distance, std::optional<std::uint32_t> layerMask = std::nullopt);

 private:
  enum class Query { Single, Top };
  void Route(engine::World& world, Query query, float distance, std::uint32_t mask);
  Actions* Entry(int index, const char* what);
  const std::vector<engine::Ref<Actions>>* actions = nullptr;
  engine::LifeTokenPtr owner;
  std::uint64_t warnedGesture = 0;  // the gesture whose inconsistency has been logged
  std::uint64_t gesture = 0;
};
