// Private to engine/physics (it brings in Box2D): the bookkeeping behind PhysicsWorld.
//
// Two Box2D structures work side by side. The b2World simulates: one b2Body per object that has
// physics (its rigid body, or a static body for colliders without one) and one fixture per *solid*
// collider, so triggers never push anything. A separate broad phase holds every enabled collider,
// triggers included, with its exact shape (no polygon skin): overlap pairs, the trigger rules and the
// queries run on it. Keeping the overlap logic out of the b2World frees it from Box2D's rule that
// only pairs with a dynamic body are ever looked at, so a kinematic object dragged over a static
// trigger is reported as the rules say.
//
// Work per step is proportional to what changed: an object is re-synced only when its transform chain
// changed (compared link by link with the recorded versions), a pair is re-tested only when one of its
// colliders moved or changed, and the broad phase only re-pairs moved proxies. Stays are the one
// per-pair cost on every step, as the rules demand.
//
// Nodes, pairs and bodies removed while reports are being delivered are parked until the delivery is
// over, so a hook that disables, destroys or reloads never leaves a dangling pointer behind.
#pragma once

#include <box2d/box2d.h>

#include <cstdint>
#include <memory>
#include <memory_resource>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/core/transform_chain.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace engine {
class SceneObject;
class Transform;
class World;
}  // namespace engine

namespace engine::physics_detail {

struct BodyNode;
struct PairNode;

struct ColliderNode {
  Collider2D* collider = nullptr;  // null once the component is destroyed
  BodyNode* body = nullptr;
  std::uint32_t id = 0;
  bool inWorld = false;  // in the broad phase (and, when solid, in the b2World)
  bool touched = false;  // its pairs are re-tested at the next step
  int contactCount = 0;  // entries in the contact table
  // As applied to the simulation:
  bool trigger = false;
  ColliderShape shape;
  bool isCircle = false;
  b2PolygonShape box;    // body space, scaled, exact
  b2CircleShape circle;  // body space, scaled
  b2Transform xf;        // the object's world pose
  int proxy = b2BroadPhase::e_nullProxy;
  b2Fixture* fixture = nullptr;
  std::vector<PairNode*> pairs;

  const b2Shape* Exact() const {
    return isCircle ? static_cast<const b2Shape*>(&circle) : static_cast<const b2Shape*>(&box);
  }
};

// The components of one object that override each report hook, so a report walks only its listeners
// and a side without any costs nothing. Built from the object's component list and rebuilt when that
// list changes (a component added or destroyed: SceneObject::ComponentsVersion).
struct Listeners {
  enum Kind { Overlap, OverlapStay, Contact, ContactStay, Kinds };
  std::vector<Component*> of[Kinds];
};

struct BodyNode {
  SceneObject* object = nullptr;
  Listeners listeners;
  std::uint64_t listenersVersion = ~std::uint64_t{0};  // never a version an object has
  // The SceneObject::ComponentsEpoch at which the lists were last found current with every listener
  // created: while the epoch stays there, a stay needs no look at the object (see Impl::BuildStays).
  std::uint64_t listenersEpoch = ~std::uint64_t{0};
  // Reports being delivered to this object from its lists: they stay as they are meanwhile (the flat
  // list's calls go from the list's own copies).
  int dispatching = 0;
  Rigidbody2D* rigidbody = nullptr;  // registered (possibly disabled) rigid body of the object
  std::vector<ColliderNode*> colliders;  // registered colliders of the object, in or out of the world
  b2Body* body = nullptr;
  std::size_t listIndex = 0;  // place in Impl::bodyList
  bool dirty = false;
  bool dead = false;
  // As applied:
  bool hasRigidbody = false;
  // Whether the simulation can move the body: a dynamic one, or a kinematic one with a velocity (only
  // ApplyBodySettings gives a body a velocity). The others are not looked at after the step.
  bool stepMoves = false;
  BodyConstraints constraints = BodyConstraints::None;
  bool inMovingList = false;  // in Impl::movingBodies
  Vec2 scale{1, 1};
  b2Vec2 position{0, 0};
  float angle = 0;                 // radians
  b2Vec2 stepStart{0, 0};          // position before the step, for frozen axes
};

struct PairNode {
  std::uint64_t key = 0;
  ColliderNode* a = nullptr;  // lower id
  ColliderNode* b = nullptr;
  bool touching = false;  // qualifies and the shapes overlap (overlaps) / Box2D touches (contacts)
  bool reportedA = false;  // a begin went out to that side, so an end is owed to it
  bool reportedB = false;
  bool dead = false;
  std::uint32_t stamp = 0;
  // The listing (Impl::listing) that first listed the pair's gated listeners since its begin: that
  // listing puts them in the open part, so that they hear one stay of the pair; 0 for none yet.
  std::uint32_t gatedFirstListed = 0;
  // An end since of another overlap of either side's object with the same collider: the pair owes that
  // object's gated listeners one stay again (see Impl::OweGatedStays).
  bool owesGatedStay = false;
};

enum class Phase { Begin, Stay, End };

// The stays of one step, flattened: every listener of every touching pair in delivery order (pairs by
// key, side a before side b, components in the object's order), with what it is called with, and the
// pairs still owed their begin in their place (those go the careful way). Used for as long as every
// object's components and every body stay as they were, so a steady step's stays cost one call each
// and a pair without listeners costs nothing. When pairs begin or end, or have their begin, only their
// keys' entries are made again (see Impl::PatchStays). Nothing changes the list while its calls run: a
// step that a hook runs inside another's delivery goes the careful way. The listeners behind a stay gate
// lie in a part of their own, in the same order, called after the open part and only when due.
struct StayList {
  struct Entry {
    Component* listener;  // null for a pair owed its begin at the build: it goes the careful way
    Collider2D* other;
    std::uint64_t key;    // the pair's (its place in the touching list is found by it, which moves)
    bool sideB;
    std::uint8_t gate;    // the listener's stay gate (Component::StaysGate), 0 for none
    std::uint16_t left;   // the pair's entries in this part from this one on, this one included
  };
  // Entries sorted by key, the first `count` of `entries`; the storage is kept.
  struct Part {
    std::vector<Entry> entries;
    std::vector<Entry> spare;  // where the next part is built, copying what still holds from this one
    std::size_t count = 0;
    const Entry* begin() const { return entries.data(); }
    const Entry* end() const { return entries.data() + count; }
  };
  // The listeners that hear every stay, with the pairs owed their begin; and apart, so that a step whose
  // gates stand does not even read them, those behind a stay gate (SceneObject::HearStaysOnChangeOf).
  Part open;
  Part gated;
  std::uint64_t epoch = ~std::uint64_t{0};
  // Whether the parts hold the touching list but for the pairs with the keys in `changed`; else the
  // next parts are built from every touching pair.
  bool patchable = false;
  std::vector<std::uint64_t> changed;
  // More changes than this and a build from every pair costs about as much.
  static constexpr std::size_t kMostChanged = 256;
  // As the last step whose gated entries all went out (or were not due) began: the components epoch and
  // each stay gate's counter (index gate - 1). A gated entry is due when either has moved since.
  std::uint64_t gatesEpoch = ~std::uint64_t{0};
  std::vector<std::uint64_t> gatesHeard;
  std::vector<std::uint64_t> gatesAtStart;  // this step's, swapped in when its gated entries all went out
  // Keys whose gated listeners the last listing put in the open part: listed again at the next step.
  std::vector<std::uint64_t> again;

  void Changed(std::uint64_t key) {
    if (!patchable) return;
    if (changed.size() == kMostChanged) return Invalidate();
    changed.push_back(key);
  }
  void Invalidate() {
    patchable = false;
    changed.clear();
  }
};

// Which entries of a stay list's gated part are due, as a run of it begins: a gate open then stays open
// to the run's end (the counters heard hold still meanwhile), and one whose counter never moves stays
// closed, both told by a bit; another closed gate's counter is read at each of its entries, so one moved
// by a call of the run makes the rest of that gate's entries due.
struct DueGates {
  std::uint64_t open = 0, watched = 0;  // bit g: gate g
  const std::uint64_t* heard = nullptr;
  DueGates() = default;  // none open (for the open part, which does not ask)
  DueGates(const StayList& stays, std::uint64_t epoch);
  bool Due(const StayList::Entry& x) const {
    return ((open >> x.gate) & 1) ||
           (((watched >> x.gate) & 1) && SceneObject::StayGateCounter(x.gate) != heard[x.gate - 1]);
  }
};

struct Report {
  Phase phase;
  bool contact;
  PairNode* pair = nullptr;  // begin and stay (not used for the step's own: those go from the pair lists)
  ColliderNode* a = nullptr;  // end
  ColliderNode* b = nullptr;
  bool toA = true, toB = true;  // end: the sides that heard the begin
  std::uint64_t key = 0;
  bool done = false;
};

inline std::uint64_t PairKey(const ColliderNode& a, const ColliderNode& b) {
  std::uint32_t lo = a.id < b.id ? a.id : b.id, hi = a.id < b.id ? b.id : a.id;
  return (static_cast<std::uint64_t>(lo) << 32) | hi;
}

struct Impl {
  explicit Impl(World& world);
  ~Impl();

  World& world;
  b2World sim;
  b2BroadPhase phase;
  std::uint32_t nextId = 1;
  std::uint32_t stamp = 0;
  int delivering = 0;
  std::uint32_t listing = 0;  // counts the stay lists' builds and patches
  std::vector<std::uint64_t>* listedAgain = nullptr;  // the `again` of the list being built or patched

  std::unordered_map<const SceneObject*, std::unique_ptr<BodyNode>> bodies;
  std::vector<BodyNode*> bodyList;
  // Each body's transform chain as last synced, at its place in bodyList: the pass that looks for moved
  // objects reads this array and the transforms, not the nodes.
  std::vector<TransformChain> chains;
  TransformChain& ChainOf(const BodyNode& b) { return chains[b.listIndex]; }
  // The bodies the steps' before and after passes look at (see Impl::MovesOrIsHeld): every body that the
  // simulation can move or whose axes are frozen, perhaps with some that no longer are, which the next
  // before pass drops. A scene of 5,000 still objects walks a handful instead of all their nodes.
  std::vector<BodyNode*> movingBodies;
  bool movingUnsorted = false;  // kept in bodyList's order, as the passes walked that list
  std::vector<BodyNode*> dirtyBodies;
  // Set when a body is marked dirty or a step runs inside a delivery: the flat stay loop, which starts
  // with it clear, looks at this one byte after every call and goes the careful way from there.
  bool stopStays = false;
  std::vector<ColliderNode*> touched;
  std::unordered_map<const Collider2D*, std::unique_ptr<ColliderNode>> colliderNodes;  // while the component lives

  // Pair nodes and the tables' own nodes come from pools, so pairs that start and end while an object
  // is dragged about allocate nothing once the pools have grown to the scene's size.
  std::pmr::unsynchronized_pool_resource pairTablePool;
  std::vector<std::unique_ptr<PairNode>> freePairs;
  std::unique_ptr<PairNode> NewPair();

  // The keys of the pairs that stopped touching or died since their touching list was last refreshed
  // (each such change makes the list dirty), so the refresh finds them by key; past kMost of them it
  // looks at every pair instead.
  struct TouchingLeft {
    static constexpr std::size_t kMost = 64;
    std::vector<std::uint64_t> keys;
    bool overflowed = false;
    void Note(std::uint64_t key, bool& dirty) {
      dirty = true;
      if (overflowed) return;
      if (keys.size() == kMost) overflowed = true;
      else keys.push_back(key);
    }
    void Clear() {
      keys.clear();
      overflowed = false;
    }
  };
  std::vector<std::size_t> dropPlaces;  // DropLeft's own, kept between steps
  void DropLeft(std::vector<PairNode*>& touching, const TouchingLeft& left, StayList& stays, bool deadOnly);
  void Refresh(std::vector<PairNode*>& touching, std::vector<PairNode*>& begun, bool& dirty, TouchingLeft& left,
               StayList& stays);

  using PairMap = std::pmr::unordered_map<std::uint64_t, std::unique_ptr<PairNode>>;
  PairMap overlapPairs{&pairTablePool};  // candidates
  std::vector<PairNode*> overlapsTouching;  // sorted by key
  std::vector<PairNode*> freshPairs, begunOverlaps;
  std::vector<PairNode*> pairsToTest;  // UpdateOverlaps' own, kept between steps
  bool overlapsDirty = false;
  TouchingLeft overlapsLeft;
  StayList overlapStays;

  using ContactMap = PairMap;
  ContactMap contactPairs{&pairTablePool};  // touching contacts
  std::vector<PairNode*> contactsTouching;  // sorted by key
  std::vector<PairNode*> begunContacts;
  bool contactsDirty = false;
  TouchingLeft contactsLeft;
  StayList contactStays;

  std::vector<Report> pendingEnds;
  std::vector<std::vector<Report>*> activeDeliveries;

  std::vector<std::unique_ptr<ColliderNode>> deadColliders;
  std::vector<std::unique_ptr<BodyNode>> deadBodies;
  std::vector<std::unique_ptr<PairNode>> deadPairs;

  // --- entry points of the components ---
  void ColliderEnabled(Collider2D& c);
  void ColliderChanged(Collider2D& c);
  void ColliderDestroyed(Collider2D& c);
  void BodyEnabled(Rigidbody2D& rb);
  void BodyChanged(Rigidbody2D& rb);
  void BodyDestroyed(Rigidbody2D& rb);

  // --- sync (physics_world.cpp) ---
  BodyNode& BodyFor(SceneObject& object);
  void MarkDirty(BodyNode& b);
  void Sync();
  void SyncObject(BodyNode& b);
  template <bool fetchAhead>
  void SyncPoses();
  void ApplyPose(BodyNode& b);
  void EnsureBody(BodyNode& b);
  void ApplyBodySettings(BodyNode& b);
  static bool MovesOrIsHeld(const BodyNode& b);
  void Insert(ColliderNode& c);
  void Remove(ColliderNode& c);
  void Rebuild(ColliderNode& c);  // shape or trigger changed while in the world
  void BuildShapes(ColliderNode& c);
  void CreateFixture(ColliderNode& c);
  void DestroyFixture(ColliderNode& c);
  void MoveProxy(ColliderNode& c);
  void Touch(ColliderNode& c);
  void ReleaseBodyIfUnused(BodyNode& b);
  void PreStep();
  void PostStep();
  void CollectGarbage();

  // --- pairs and reports (overlaps.cpp) ---
  void AddPair(void* proxyUserDataA, void* proxyUserDataB);  // b2BroadPhase::UpdatePairs callback
  void UpdateOverlaps();
  void Evaluate(PairNode& p);
  void RemovePair(PairNode& p);
  void RemoveContactsOf(ColliderNode& c);
  ContactMap::iterator EndContact(ContactMap::iterator it);
  void UpdateContacts();
  void QueueEnd(PairNode& p, bool contact);
  void DeliverStep();
  void Deliver(std::vector<Report>& reports);
  void FlushEndsOf(ColliderNode& c);
  bool Live(const ColliderNode& c) const;
  // While the object's own reports are out its lists stay put (a hook's loop walks them); a change
  // made meanwhile is picked up by the next report after that.
  const Listeners& ListenersOf(BodyNode& b) {
    if (b.listenersVersion != b.object->ComponentsVersion() && b.dispatching == 0) RebuildListeners(b);
    return b.listeners;
  }
  void RebuildListeners(BodyNode& b);
  bool ListenersSettled(BodyNode& b, std::uint64_t epoch) { return b.listenersEpoch == epoch || SettleListeners(b, epoch); }
  bool SettleListeners(BodyNode& b, std::uint64_t epoch);
  template <bool contact>
  void DeliverTouching(const std::vector<PairNode*>& list, StayList& stays, bool listDirty);
  template <bool contact>
  bool BuildStays(const std::vector<PairNode*>& list, StayList& stays);
  template <bool contact>
  bool BuildPart(const std::vector<PairNode*>& list, const StayList& stays, StayList::Part& part, bool gated);
  template <bool contact>
  bool PatchStays(const std::vector<PairNode*>& list, StayList& stays);
  template <bool contact>
  bool PatchPart(const std::vector<PairNode*>& list, const std::vector<std::uint64_t>& keys, std::uint64_t epoch,
                 StayList::Part& part, bool gated);
  // Appends the pair's entries of one part to `next` at `used` (growing it as needed): its listeners'
  // behind a gate or not as `gated` says; in the open part one owed its begin instead; none for a pair
  // without such listeners. False when the pair cannot be listed now.
  template <bool contact>
  bool ListPair(PairNode& p, std::uint64_t epoch, bool gated, std::vector<StayList::Entry>& next, std::size_t& used);
  // Loops from this many stay entries or bodies on fetch ahead (see RunStays, SyncPoses): about the size
  // at which what they read (a few hundred bytes an entry or body) outgrows a core's own cache. Below it
  // the extra instructions cost more than they save (paired runs at 1,000 objects).
  static constexpr std::size_t kFetchAheadEntries = 8192;
  static constexpr std::size_t kFetchAheadBodies = 2048;
  // Starts and ends a build or patch of `stays` (the pairs whose gated listeners it puts in the open
  // part are listed again at the next step).
  void BeginListing(StayList& stays);
  void EndListing(StayList& stays);
  // `due` is read in the gated part only (the open part's entries are all due); it is taken by value,
  // so the loop keeps it in registers across its calls.
  template <bool contact, bool fetchAhead, bool gatedPart>
  const StayList::Entry* RunStays(const std::vector<PairNode*>& list, StayList& stays, const StayList::Entry* from,
                                 const StayList::Entry* end, std::uint64_t epoch, DueGates due);
  template <bool contact, bool gatedPart>
  const StayList::Entry* RunPart(const std::vector<PairNode*>& list, StayList& stays, const StayList::Part& part,
                                 std::uint64_t epoch, DueGates due);
  // After a hook changed something: the gated entries from `e` to `end` that are due and that `skip`
  // lets through, each called as its pair is now (the pair found by key, its colliders checked).
  template <bool contact>
  void CallGatedChecked(const std::vector<PairNode*>& list, const StayList& stays, const StayList::Entry* e,
                        const StayList::Entry* end, std::uint64_t epoch, auto skip);
  template <bool contact>
  void FinishGatedAfter(const std::vector<PairNode*>& list, StayList& stays, const StayList::Entry* g,
                        std::uint64_t epoch);
  template <bool contact>
  void DeliverTouchingFrom(const std::vector<PairNode*>& list, std::size_t from);
  void Dispatch(ColliderNode& self, ColliderNode& other, Phase phase, bool contact);
  void Send(Report& r);
  void OweGatedStays(const ColliderNode& self, const ColliderNode& other, std::uint64_t endedKey, bool contact);
  void SendPair(PairNode& p, Phase phase, bool contact);
  // A touching pair's report of this step: its begin while no side has heard one, else a stay.
  void SendTouching(PairNode& p, bool contact);

  // --- queries (queries.cpp) ---
  std::vector<ColliderNode*> Query(Vec2 center, float radius, std::uint32_t mask, bool firstOnly);
};

inline b2Vec2 ToB2(Vec2 v) { return {v.x, v.y}; }
inline Vec2 FromB2(b2Vec2 v) { return {v.x, v.y}; }

}  // namespace engine::physics_detail
