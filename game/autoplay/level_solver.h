// The automatic player's reading of a level: what is left to do by the level's own rule, and the next
// drag that does some of it. It reads the scene (the controller's type and layer mask, the pickable
// objects, their containers, places and colliders) and never touches an object: a move is a press point
// and a drop point on the screen, carried out by the player as pointer events.
//
// Rules it knows, by the level's controller:
//  - put-away levels (1, 2, 3, 7 and the fixture level): every pickable object with a container
//    (SetParent) goes into it; an object already there is done;
//  - the ordered stack (level 4): the objects of one container go in largest number first;
//  - the garments (level 6): an object that slides horizontally only goes to its place, its parent's
//    origin (within 0.1);
//  - the bookshelf (level 5): the book that belongs in the leftmost wrong slot is pushed left into it
//    (one drag per book; the neighbours trade places on the way).
// After each move Judge looks at what happened; an object that fails three times is given up, and when
// nothing is left to try the level is reported unsolvable with what was tried and seen.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/scene_object.h"
#include "game/autoplay/scene_probe.h"

namespace autoplay {

struct Move {
  enum class Kind { IntoContainer, SlideToPlace, ShelfSwap, Aside } kind = Kind::IntoContainer;
  engine::Ref<engine::SceneObject> object;
  std::string what;  // for the report: "Room/3 into Room/Box"
  engine::Vec2 pressWorld, dropWorld;
  engine::Vec3 objectBefore;  // the object's world position at planning time
  int shelfSlot = -1;         // ShelfSwap: the slot the book should end in
};

class LevelSolver {
 public:
  static constexpr int MaxAttempts = 3;

  enum class Status { Move, Wait, Stuck };
  struct Decision {
    Status status = Status::Wait;
    Move move;
    std::string why;  // Wait: what it waits for; Stuck: why the level cannot be won
  };

  // The level scene's controller, or null when the active scene is no level.
  static engine::SceneObject* FindController(const engine::World& world);

  // `controller` is FindController's answer for the same frame (the caller has looked it up already).
  Decision Next(const engine::World& world, const engine::SceneObject& controller);
  // After a move's release has settled: counts a failure against the object, with what was seen.
  void Judge(const engine::World& world, const Move& move);
  int Moves() const { return moves; }

 private:
  struct Attempts {
    int failures = 0;
    std::string last;  // what the last failure looked like
  };
  PickRule RuleFor(const engine::SceneObject& controller) const;
  Decision NextPutAway(const engine::World& world, const engine::SceneObject& controller);
  Decision NextShelf(const engine::World& world);
  bool Exhausted(const engine::SceneObject& object) const;
  std::string Tried() const;

  std::map<const engine::SceneObject*, Attempts> attempts;
  std::map<const engine::SceneObject*, std::string> names;  // paths at the first failure, for the report
  int moves = 0;
};

}  // namespace autoplay
