/*
 * Finds the object under a press, remembers its collider in `curColl` and sends the following hold
 * and release to the `actions` entry its name points to. Action takes whatever single collider the
 * physics query returns; Action2 takes the one drawn on top. The name is read again on each frame
 * of the gesture, so renaming an object while it is held redirects its calls. Bind has to come
 * first, because without a list no entry is found.
 */
#include "game/levels/level_routing.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/sprite_renderer.h"
#include "game/toolkit/integer_name.h"
#include "game/toolkit/object_behavior.h"
#include "game/toolkit/view.h"

namespace {
// Sets `missing` but never clears it, so one flag can gather the result over several colliders.
int OrderOf(engine::Collider2D* c, bool& missing) {
  if (auto* r = c->Object().GetComponent<engine::SpriteRenderer>()) return r->sortingOrder;
  missing = true;
  return 0;
}
}  // namespace

void LevelRouting::Action(engine::World& world, float distance, std::optional<std::uint32_t> layerMask) {
  Route(world, Query::Single, distance, layerMask.value_or(engine::kDefaultLayerMask));
}

void LevelRouting::Action2(engine::World& world, float distance, std::optional<std::uint32_t> layerMask) {
  Route(world, Query::Top, distance, layerMask.value_or(engine::kDefaultLayerMask));
}

void LevelRouting::Bind(const engine::Component& component, const std::vector<engine::Ref<Actions>>& list) {
  // The list is kept by address, not copied: later changes to it are seen here, and the life token
  // tells when the address must no longer be used.
  owner = component.Life();
  actions = &list;
}

Actions* LevelRouting::Entry(int index, const char* what) {
  // The owner's life is tested before the list's size is read, since the list dies with its owner.
  if (actions && owner && owner->alive && index >= 0 && index < static_cast<int>(actions->size()))
    if (Actions* a = (*actions)[static_cast<std::size_t>(index)].Get()) return a;
  if (warnedGesture != gesture) {
    warnedGesture = gesture;
    engine::Log::Warning(std::string("pointer routing: ") + what + " names entry " + std::to_string(index) +
                         ", which the level's actions list does not hold");
  }
  return nullptr;
}

void LevelRouting::Route(engine::World& world, Query query, float distance, std::uint32_t mask) {
  // A gesture that an ad or the interface claimed is not the level's: its press picks nothing and its
  // hold and release go to no object held from an earlier gesture.
  const engine::PointerState pointer = world.Input().Unclaimed();
  engine::Vec3 p = PointerWorldPosition(world);
  engine::Vec2 at{p.x, p.y};
  auto& physics = world.GetSystem<engine::PhysicsWorld>();

  if (pointer.pressed) {
    // A new number for each press re-arms the warning; the first gesture is 1, so the initial 0 of
    // `warnedGesture` matches none.
    ++gesture;
    engine::Collider2D* candidate = nullptr;
    if (query == Query::Single) {
      candidate = physics.OverlapCircle(at, distance, mask);
    } else {
      std::vector<engine::Collider2D*> hits = physics.OverlapCircleAll(at, distance, mask);
      bool missing = false;
      // This separate pass is needed because max_element makes no comparison for a single hit, and
      // a missing renderer would go unnoticed.
      for (engine::Collider2D* c : hits) OrderOf(c, missing);
      if (missing && warnedGesture != gesture) {
        warnedGesture = gesture;
        engine::Log::Warning("pointer routing: a collider under the pointer has no renderer; it sorts as order 0");
      }
      // On equal orders the earliest hit wins: of orders 3, 7, 7 the first 7 is taken.
      auto top = std::max_element(hits.begin(), hits.end(), [](engine::Collider2D* x, engine::Collider2D* y) {
        bool m = false;
        return OrderOf(x, m) < OrderOf(y, m);
      });
      if (top != hits.end()) candidate = *top;
    }
    if (!candidate) return;
    std::optional<int> n = ParseIntegerName(candidate->Object().Name());
    if (!n) return;
    Actions* entry = Entry(*n, "a pressed object");
    if (!entry) return;
    // Set only once an entry is found, so a failed press does not replace the earlier collider. An
    // object named "3" leads to `actions[3]`.
    curColl = candidate;
    entry->MouseDown();
  } else if (pointer.held && curColl) {
    std::optional<int> n = ParseIntegerName(curColl->Object().Name());
    if (!n) {
      if (warnedGesture != gesture) {
        warnedGesture = gesture;
        engine::Log::Warning("pointer routing: the held object '" + curColl->Object().Name() +
                             "' no longer has a number for a name; its hold is skipped");
      }
      return;
    }
    if (Actions* entry = Entry(*n, "the held object")) entry->MouseDrag();
  } else if (pointer.released && curColl) {
    std::optional<int> n = ParseIntegerName(curColl->Object().Name());
    Actions* entry = n ? Entry(*n, "the released object") : nullptr;
    if (!n && warnedGesture != gesture) {
      warnedGesture = gesture;
      engine::Log::Warning("pointer routing: the released object '" + curColl->Object().Name() +
                           "' no longer has a number for a name; no release is sent");
    }
    // The release is sent before `curColl` is cleared, and the clearing happens even when no entry
    // was found.
    if (entry) entry->MouseUp();
    curColl = nullptr;
  }
}
