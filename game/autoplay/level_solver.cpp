#include "game/autoplay/level_solver.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/type_registry.h"
#include "game/levels/scene5_controller.h"
#include "game/levels/scene_abstract.h"
#include "game/toolkit/integer_name.h"
#include "game/toolkit/move_gameobject.h"
#include "game/toolkit/object_behavior.h"
#include "game/toolkit/set_child_positon_in_parent.h"
#include "game/toolkit/set_parent.h"

namespace autoplay {

namespace {

constexpr float kPlaced = 0.1f;  // a garment within this of its place's origin is placed

std::string Fmt(engine::Vec3 v) {
  char b[64];
  std::snprintf(b, sizeof b, "(%.2f, %.2f)", v.x, v.y);
  return b;
}

// Put away: a child of the target, or of a same-named one (a family of secondary containers, and
// the tutorial's rule, compare by name).
bool IsUnder(const engine::SceneObject& object, const engine::SceneObject* parent) {
  auto* p = object.transform.Parent();
  return parent && p && (p == &parent->transform || p->Object().Name() == parent->Name());
}

// Where an object belongs: the container collider it must be dropped on, and the object it then
// becomes a child of. Read from the behaviour that carries the placement, else the dispatcher's
// landing check.
struct Placement {
  engine::Collider2D* box = nullptr;
  const engine::SceneObject* target = nullptr;
};
Placement PlacementOf(const engine::SceneObject& o) {
  Placement p;
  if (auto* sp = o.GetComponent<SetParent>(); sp && sp->parentTarget) {
    p.box = sp->parent.Get();
    p.target = sp->parentTarget.Get();
  } else if (auto* sc = o.GetComponent<SetChildPositonInParent>(); sc && sc->parent) {
    p.box = sc->parent.Get();
  } else if (auto* a = o.GetComponent<Actions>(); a && a->parent) {
    p.box = a->parent.Get();
  }
  if (!p.box) return p;
  if (!p.target) {
    // A family of same-named containers (two cushion spots, three coasters) takes the object in any
    // member: aim at the emptiest, since a member may take one child only.
    p.target = &p.box->Object();
    if (auto* up = p.target->transform.Parent()) {
      for (int i = 0; i < up->ChildCount(); ++i) {
        engine::SceneObject& sibling = up->GetChild(i)->Object();
        auto* c = sibling.GetComponent<engine::Collider2D>();
        if (c && c->IsActiveAndEnabled() && sibling.ActiveInHierarchy() && sibling.Name() == p.target->Name() &&
            sibling.transform.ChildCount() < p.target->transform.ChildCount()) {
          p.box = c;
          p.target = &sibling;
        }
      }
    }
  }
  return p;
}

engine::Collider2D* ColliderOf(const engine::SceneObject& o) { return o.GetComponent<engine::Collider2D>(); }

// A book of the shelf level: an object with an integer name beside end pieces named "Block".
bool IsShelfEntry(const engine::SceneObject& o) {
  auto* p = o.transform.Parent();
  if (!p || !ColliderOf(o)) return false;
  for (int i = 0; i < p->ChildCount(); ++i)
    if (p->GetChild(i)->Object().Name() == "Block") return true;
  return false;
}

}  // namespace

engine::SceneObject* LevelSolver::FindController(const engine::World& world) {
  engine::SceneObject* found = nullptr;
  world.ForEachObject([&](engine::SceneObject& o) {
    if (found || !o.ActiveInHierarchy()) return;
    if (o.GetComponent<SceneAbstract>() || o.GetComponent<Scene5Controller>()) found = &o;
  });
  return found;
}

PickRule LevelSolver::RuleFor(const engine::SceneObject& controller) const {
  PickRule rule;
  auto* level = controller.GetComponent<SceneAbstract>();
  if (!level) {  // the bookshelf: a point test over every layer the pointer may reach
    rule.point = true;
    return rule;
  }
  std::string type = engine::TypeRegistry::Instance().NameOf(*level);
  if (type == "Scene1Controller") {
    rule.radius = 0.5f;
  } else if (type == "Scene6Controller") {
    // the default filter, radius 0
  } else {
    rule.layerMask = level->layerMask;
    rule.topmost = type == "Scene3Controller" || type == "Scene4Controller" || type == "Scene7Controller";
  }
  return rule;
}

bool LevelSolver::Exhausted(const engine::SceneObject& object) const {
  auto it = attempts.find(&object);
  return it != attempts.end() && it->second.failures >= MaxAttempts;
}

std::string LevelSolver::Tried() const {
  std::string out;
  for (auto& [object, a] : attempts) {
    if (a.failures == 0) continue;
    if (!out.empty()) out += "; ";
    out += names.at(object) + ": " + std::to_string(a.failures) + " failed drag(s), last: " + a.last;
  }
  return out;
}

LevelSolver::Decision LevelSolver::Next(const engine::World& world, const engine::SceneObject& controller) {
  if (controller.GetComponent<Scene5Controller>()) return NextShelf(world);
  return NextPutAway(world, controller);
}

namespace {

int DrawOrder(const engine::SceneObject& o) {
  auto* r = o.GetComponent<engine::SpriteRenderer>();
  return r ? r->sortingOrder.Value() : 0;
}

bool Overlap(const engine::Bounds& a, const engine::Bounds& b) {
  return std::fabs(a.center.x - b.center.x) < a.extents.x + b.extents.x &&
         std::fabs(a.center.y - b.center.y) < a.extents.y + b.extents.y;
}

// The reachable play area of every level (the HUD keeps clear of it).
constexpr float kAreaX = 12.0f, kAreaY = 8.0f;

}  // namespace

LevelSolver::Decision LevelSolver::NextPutAway(const engine::World& world, const engine::SceneObject& controller) {
  PickRule rule = RuleFor(controller);
  struct Goal {
    engine::SceneObject* object;
    int number;
    const engine::SceneObject* container;  // null: a place to slide to
    int containerOrder;
  };
  std::vector<Goal> goals;
  std::vector<engine::SceneObject*> loose;  // pickable objects with nowhere to go (clutter)
  std::vector<engine::Bounds> obstacles;   // where an object moved aside must not land
  std::vector<const engine::SceneObject*> containers;
  world.ForEachObject([&](engine::SceneObject& o) {
    if (!o.ActiveInHierarchy() || !o.GetComponent<Actions>()) return;
    // A covered object carries the name "block" for a while; its number is its place in the list.
    auto number = ParseIntegerName(o.Name());
    if (auto* c = ColliderOf(o); c && c->IsActiveAndEnabled()) obstacles.push_back(c->Bounds());
    if (Placement place = PlacementOf(o); place.target) {
      if (place.box) obstacles.push_back(place.box->Bounds());
      const engine::SceneObject* target = place.target;
      if (IsUnder(o, target)) return;  // put away
      auto it = std::find(containers.begin(), containers.end(), target);
      int order = static_cast<int>(it - containers.begin());
      if (it == containers.end()) containers.push_back(target);
      goals.push_back({&o, number.value_or(-1), target, order});
      return;
    }
    auto* mover = o.GetComponent<MoveGameobject>();
    if (mover && mover->moveHorizontally && !mover->moveVertically && o.transform.Parent()) {
      if (std::fabs(o.transform.LocalPosition().x) < kPlaced) return;  // on its place
      goals.push_back({&o, number.value_or(-1), nullptr, 1 << 20});
      return;
    }
    if (number) loose.push_back(&o);
  });
  if (goals.empty()) return {Status::Wait, {}, "the win (every object is in its place)"};
  // Containers in the order they were met; inside one, the largest number first (the ordered stack
  // takes only that order, and it costs the other levels nothing).
  std::stable_sort(goals.begin(), goals.end(), [](const Goal& a, const Goal& b) {
    if (a.containerOrder != b.containerOrder) return a.containerOrder < b.containerOrder;
    return a.number > b.number;
  });

  std::string blocked;
  for (const Goal& g : goals) {
    if (Exhausted(*g.object)) continue;
    engine::Collider2D* collider = ColliderOf(*g.object);
    bool named = ParseIntegerName(g.object->Name()).has_value();
    std::optional<engine::Vec2> press = collider && named ? PressPointOn(world, *collider, rule) : std::nullopt;
    if (!press) {
      if (blocked.empty())
        blocked = g.object->Path() + (!collider || !collider->IsActiveAndEnabled() ? " has no live collider"
                                      : named                                     ? " is covered"
                                                                                  : " is covered (named \"" + g.object->Name() + "\")");
      continue;
    }
    Move m;
    m.object = g.object;
    m.pressWorld = *press;
    m.objectBefore = g.object->transform.Position();
    engine::Vec3 c = collider->Bounds().center;
    if (g.container) {
      m.kind = Move::Kind::IntoContainer;
      auto* box = PlacementOf(*g.object).box;
      engine::Vec3 target = box ? box->Bounds().center : g.container->transform.Position();
      // Drop so that the object's collider centre lands on the container's.
      m.dropWorld = {target.x + (press->x - c.x), target.y + (press->y - c.y)};
      m.what = g.object->Path() + " into " + g.container->Path();
    } else {
      m.kind = Move::Kind::SlideToPlace;
      float dx = g.object->transform.Parent()->Position().x - g.object->transform.Position().x;
      m.dropWorld = {press->x + dx, press->y};
      m.what = g.object->Path() + " to its place " + g.object->transform.Parent()->Object().Path();
    }
    ++moves;
    return {Status::Move, m, {}};
  }

  // Nothing to put away can be picked: move a loose object that lies over one of them out of the way,
  // to the free spot nearest to it.
  for (const Goal& g : goals) {
    engine::Collider2D* gc = ColliderOf(*g.object);
    if (!gc || Exhausted(*g.object)) continue;
    for (engine::SceneObject* l : loose) {
      engine::Collider2D* lc = ColliderOf(*l);
      if (!lc || Exhausted(*l) || DrawOrder(*l) <= DrawOrder(*g.object) || !Overlap(lc->Bounds(), gc->Bounds())) continue;
      auto press = PressPointOn(world, *lc, rule);
      if (!press) continue;
      engine::Bounds b = lc->Bounds();
      std::optional<engine::Vec2> spot;
      float best = 1e9f;
      for (float y = -kAreaY + b.extents.y; y <= kAreaY - b.extents.y; y += 0.5f)
        for (float x = -kAreaX + b.extents.x; x <= kAreaX - b.extents.x; x += 0.5f) {
          engine::Bounds at{{x, y, 0}, b.extents};
          bool free = true;
          for (const engine::Bounds& o : obstacles)
            if (!(o.center == b.center && o.extents == b.extents) && Overlap(at, o)) free = false;
          float d = std::hypot(x - b.center.x, y - b.center.y);
          if (free && d < best) best = d, spot = engine::Vec2{x, y};
        }
      if (!spot) continue;
      Move m;
      m.kind = Move::Kind::Aside;
      m.object = l;
      m.pressWorld = *press;
      m.objectBefore = l->transform.Position();
      m.dropWorld = {spot->x + (press->x - b.center.x), spot->y + (press->y - b.center.y)};
      m.what = l->Path() + " aside, off " + g.object->Path();
      ++moves;
      return {Status::Move, m, {}};
    }
  }
  std::string why = "objects left to put away but none can be picked";
  if (!blocked.empty()) why += " (" + blocked + ")";
  std::string tried = Tried();
  if (!tried.empty()) why += "; tried: " + tried;
  bool anyUntried = false;
  for (const Goal& g : goals) anyUntried |= !Exhausted(*g.object);
  // Objects may be covered or switched off for a moment (a landing, a pause): the player waits, and
  // gives up (its stall limit) when nothing changes.
  return {anyUntried ? Status::Wait : Status::Stuck, {}, why};
}

LevelSolver::Decision LevelSolver::NextShelf(const engine::World& world) {
  struct Book {
    engine::SceneObject* object;
    int number;
    float x;
  };
  std::vector<Book> books;
  world.ForEachObject([&](engine::SceneObject& o) {
    if (!o.ActiveInHierarchy()) return;
    auto n = ParseIntegerName(o.Name());
    if (n && IsShelfEntry(o)) books.push_back({&o, *n, o.transform.Position().x});
  });
  if (books.empty()) return {Status::Stuck, {}, "no books on the shelf (objects with number names beside \"Block\")"};
  std::sort(books.begin(), books.end(), [](const Book& a, const Book& b) { return a.x < b.x; });
  std::vector<int> sorted;
  for (auto& b : books) sorted.push_back(b.number);
  std::sort(sorted.begin(), sorted.end());
  for (size_t k = 0; k < books.size(); ++k) {
    if (books[k].number == sorted[k]) continue;
    size_t i = k + 1;
    while (i < books.size() && books[i].number != sorted[k]) ++i;
    if (i == books.size()) break;
    const Book& book = books[i];
    if (Exhausted(*book.object)) {
      return {Status::Stuck, {}, "book " + std::to_string(book.number) + " would not move into slot " +
                                      std::to_string(k + 1) + "; tried: " + Tried()};
    }
    engine::Collider2D* collider = ColliderOf(*book.object);
    PickRule rule;
    rule.point = true;
    auto press = PressPointOn(world, *collider, rule);
    if (!press) return {Status::Wait, {}, "book " + std::to_string(book.number) + " to be pickable"};
    Move m;
    m.kind = Move::Kind::ShelfSwap;
    m.object = book.object;
    m.pressWorld = *press;
    m.objectBefore = book.object->transform.Position();
    // Just left of the centre of the book now in the slot: the held book trades with every neighbour
    // it passes, and stops short of the one that is already right.
    m.dropWorld = {books[k].x - 0.1f, press->y};
    m.shelfSlot = static_cast<int>(k);
    m.what = "book " + std::to_string(book.number) + " to slot " + std::to_string(k + 1);
    ++moves;
    return {Status::Move, m, {}};
  }
  return {Status::Wait, {}, "the win (the books are in order)"};
}

void LevelSolver::Judge(const engine::World& world, const Move& move) {
  engine::SceneObject* o = move.object.Get();
  if (!o) return;
  bool done = false;
  switch (move.kind) {
    case Move::Kind::IntoContainer: {
      done = IsUnder(*o, PlacementOf(*o).target);
      break;
    }
    case Move::Kind::Aside:
      done = std::hypot(o->transform.Position().x - move.objectBefore.x, o->transform.Position().y - move.objectBefore.y) > 0.3f;
      break;
    case Move::Kind::SlideToPlace:
      done = std::fabs(o->transform.LocalPosition().x) < kPlaced;
      break;
    case Move::Kind::ShelfSwap: {
      int left = 0;
      world.ForEachObject([&](engine::SceneObject& b) {
        if (&b != o && b.ActiveInHierarchy() && ParseIntegerName(b.Name()) && IsShelfEntry(b) &&
            b.transform.Position().x < o->transform.Position().x)
          ++left;
      });
      done = left == move.shelfSlot;
      break;
    }
  }
  if (done) return;
  engine::Vec3 now = o->transform.Position();
  float moved = std::hypot(now.x - move.objectBefore.x, now.y - move.objectBefore.y);
  auto& a = attempts[o];
  if (!names.count(o)) names[o] = o->Path();
  ++a.failures;
  a.last = moved < 0.05f ? "did not follow the pointer (pressed at " + Fmt({move.pressWorld.x, move.pressWorld.y, 0}) +
                               ", released at " + Fmt({move.dropWorld.x, move.dropWorld.y, 0}) + ", stayed at " +
                               Fmt(now) + ")"
                         : "moved from " + Fmt(move.objectBefore) + " to " + Fmt(now) + " but did not arrive";
}

}  // namespace autoplay
