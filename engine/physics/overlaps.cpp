// Overlap pairs, contact pairs and the delivery of their reports.
//
// A pair owes an end only to a side that a begin actually went out to, so the hooks of one
// component always see begin, stays, end in that order, whatever happens in between: a begin skipped
// because a collider was switched off earlier in the same delivery is simply never followed by an end.
// Reports name their pair and are checked again when their turn comes, so a hook that disables,
// deactivates or moves things never gets a stale report afterwards.
#include <algorithm>
#include <cstring>
#include <limits>

// A stay goes to every listener of every touching pair on every step through one indirect call each; the
// compiler's guess at the callee (a compare against the base class's empty hook) only adds to that.
#pragma GCC optimize("no-devirtualize-speculatively")

#include "engine/core/scene_object.h"
#include "engine/physics/physics_impl.h"

namespace engine::physics_detail {

namespace {
bool ByKey(const PairNode* x, const PairNode* y) { return x->key < y->key; }

// The place of the pair with `key` in the touching list, which is sorted by key: where it is, or where
// it would be.
std::size_t PlaceOf(const std::vector<PairNode*>& list, std::uint64_t key) {
  auto at = std::lower_bound(list.begin(), list.end(), key, [](const PairNode* p, std::uint64_t k) { return p->key < k; });
  return static_cast<std::size_t>(at - list.begin());
}

}  // namespace

// Drops from the sorted `touching` list the pairs that died, and with `deadOnly` false those that stopped
// touching too, telling the stay list their keys. The pairs that can be gone are the ones whose keys
// `left` holds, when it holds them all: they are found by key and the list is closed up in one pass over
// its pointers. Else every pair is looked at, which in a large scene is a look at memory per pair.
void Impl::DropLeft(std::vector<PairNode*>& touching, const TouchingLeft& left, StayList& stays, bool deadOnly) {
  auto gone = [deadOnly](const PairNode& p) { return p.dead || (!deadOnly && !p.touching); };
  if (left.overflowed) {
    std::erase_if(touching, [&](PairNode* p) {
      if (!gone(*p)) return false;
      stays.Changed(p->key);
      return true;
    });
    return;
  }
  std::vector<std::size_t>& places = dropPlaces;
  places.clear();
  for (std::uint64_t key : left.keys) {
    const std::size_t place = PlaceOf(touching, key);
    if (place == touching.size() || touching[place]->key != key || !gone(*touching[place])) continue;
    places.push_back(place);
  }
  if (places.empty()) return;
  std::sort(places.begin(), places.end());
  places.erase(std::unique(places.begin(), places.end()), places.end());
  std::size_t out = places.front(), next = 0;
  for (std::size_t i = places.front(); i < touching.size(); ++i) {
    if (next < places.size() && places[next] == i) {
      stays.Changed(touching[i]->key);
      ++next;
      continue;
    }
    touching[out++] = touching[i];
  }
  touching.resize(out);
}

// Keeps `touching` sorted: drops the pairs that ended or died, merges in the ones that began; the stay
// list learns the keys of both. A few begun pairs go in at places found by key, moving the pointers
// behind them once; many are merged.
void Impl::Refresh(std::vector<PairNode*>& touching, std::vector<PairNode*>& begun, bool& dirty, TouchingLeft& left,
                   StayList& stays) {
  if (dirty) {
    DropLeft(touching, left, stays, false);
    left.Clear();
    dirty = false;
  }
  if (begun.empty()) return;
  std::sort(begun.begin(), begun.end(), ByKey);
  for (const PairNode* p : begun) stays.Changed(p->key);
  const std::size_t old = touching.size();
  touching.resize(old + begun.size());
  if (begun.size() > TouchingLeft::kMost) {
    std::copy(begun.begin(), begun.end(), touching.begin() + static_cast<std::ptrdiff_t>(old));
    std::inplace_merge(touching.begin(), touching.begin() + static_cast<std::ptrdiff_t>(old), touching.end(), ByKey);
  } else {
    // From the back: each begun pair after the old ones with its key or a lower one (as the merge puts
    // it), the old ones behind it moved up once.
    auto unmoved = touching.begin() + static_cast<std::ptrdiff_t>(old), write = touching.end();
    for (auto b = begun.end(); b != begun.begin();) {
      PairNode* p = *--b;
      auto at = std::upper_bound(touching.begin(), unmoved, p->key,
                                 [](std::uint64_t k, const PairNode* q) { return k < q->key; });
      write = std::move_backward(at, unmoved, write);
      *--write = p;
      unmoved = at;
    }
  }
  begun.clear();
}

namespace {
void DropFrom(std::vector<PairNode*>& list, PairNode* p) {
  auto it = std::find(list.begin(), list.end(), p);
  if (it == list.end()) return;
  *it = list.back();
  list.pop_back();
}
}  // namespace

// ---------------------------------------------------------------- overlap pairs

std::unique_ptr<PairNode> Impl::NewPair() {
  if (freePairs.empty()) return std::make_unique<PairNode>();
  std::unique_ptr<PairNode> p = std::move(freePairs.back());
  freePairs.pop_back();
  *p = PairNode{};
  return p;
}

void Impl::AddPair(void* proxyUserDataA, void* proxyUserDataB) {
  auto* a = static_cast<ColliderNode*>(proxyUserDataA);
  auto* b = static_cast<ColliderNode*>(proxyUserDataB);
  if (a->body == b->body) return;  // colliders of one object never report each other
  if (a->id > b->id) std::swap(a, b);
  std::uint64_t key = PairKey(*a, *b);
  auto [it, inserted] = overlapPairs.try_emplace(key);
  if (!inserted) return;
  it->second = NewPair();
  PairNode& p = *it->second;
  p.key = key;
  p.a = a;
  p.b = b;
  a->pairs.push_back(&p);
  b->pairs.push_back(&p);
  freshPairs.push_back(&p);
}

void Impl::UpdateOverlaps() {
  ++stamp;
  Refresh(overlapsTouching, begunOverlaps, overlapsDirty, overlapsLeft, overlapStays);  // removals made between steps
  phase.UpdatePairs(this);
  // Only pairs of colliders that moved or changed can have changed. The list keeps its storage.
  std::vector<PairNode*>& work = pairsToTest;
  work.clear();
  for (ColliderNode* c : touched) {
    c->touched = false;
    if (!c->collider || !c->inWorld) continue;
    for (PairNode* p : c->pairs)
      if (p->stamp != stamp) p->stamp = stamp, work.push_back(p);
  }
  for (PairNode* p : freshPairs)
    if (p->stamp != stamp) p->stamp = stamp, work.push_back(p);
  touched.clear();
  freshPairs.clear();
  for (PairNode* p : work) Evaluate(*p);
  Refresh(overlapsTouching, begunOverlaps, overlapsDirty, overlapsLeft, overlapStays);
}

void Impl::Evaluate(PairNode& p) {
  if (p.dead) return;
  if (!phase.TestOverlap(p.a->proxy, p.b->proxy)) {
    RemovePair(p);
    return;
  }
  bool qualifies = (p.a->trigger || p.b->trigger) && (p.a->body->hasRigidbody || p.b->body->hasRigidbody);
  bool now = qualifies && b2TestOverlap(p.a->Exact(), 0, p.b->Exact(), 0, p.a->xf, p.b->xf);
  if (now == p.touching) return;
  p.touching = now;
  if (now) {
    begunOverlaps.push_back(&p);
  } else {
    QueueEnd(p, false);
    overlapsLeft.Note(p.key, overlapsDirty);
  }
}

void Impl::RemovePair(PairNode& p) {
  if (p.touching) {
    QueueEnd(p, false);
    overlapsLeft.Note(p.key, overlapsDirty);
  }
  p.touching = false;
  p.dead = true;
  DropFrom(p.a->pairs, &p);
  DropFrom(p.b->pairs, &p);
  DropFrom(begunOverlaps, &p);
  auto it = overlapPairs.find(p.key);
  deadPairs.push_back(std::move(it->second));
  overlapPairs.erase(it);
}

void Impl::QueueEnd(PairNode& p, bool contact) {
  if (!p.reportedA && !p.reportedB) return;
  Report r{Phase::End, contact};
  r.a = p.a;
  r.b = p.b;
  r.toA = p.reportedA;
  r.toB = p.reportedB;
  p.reportedA = p.reportedB = false;
  p.gatedFirstListed = 0;  // a new overlap of the pair owes its gated listeners one stay again
  p.owesGatedStay = false;
  r.key = p.key;
  pendingEnds.push_back(r);
}

// ---------------------------------------------------------------- contacts

void Impl::UpdateContacts() {
  for (b2Contact* k = sim.GetContactList(); k; k = k->GetNext()) {
    if (!k->IsTouching()) continue;
    auto* a = reinterpret_cast<ColliderNode*>(k->GetFixtureA()->GetUserData().pointer);
    auto* b = reinterpret_cast<ColliderNode*>(k->GetFixtureB()->GetUserData().pointer);
    if (a->id > b->id) std::swap(a, b);
    std::uint64_t key = PairKey(*a, *b);
    auto [it, inserted] = contactPairs.try_emplace(key);
    if (inserted) {
      it->second = NewPair();
      PairNode& p = *it->second;
      p.key = key;
      p.a = a;
      p.b = b;
      p.touching = true;
      ++a->contactCount;
      ++b->contactCount;
      begunContacts.push_back(&p);
    }
    it->second->stamp = stamp;
  }
  for (auto it = contactPairs.begin(); it != contactPairs.end();) {
    PairNode& p = *it->second;
    if (p.stamp == stamp) {
      ++it;
      continue;
    }
    it = EndContact(it);
  }
  Refresh(contactsTouching, begunContacts, contactsDirty, contactsLeft, contactStays);
}

// Reports the pair's end and retires it; returns the next pair.
Impl::ContactMap::iterator Impl::EndContact(ContactMap::iterator it) {
  PairNode& p = *it->second;
  QueueEnd(p, true);
  p.touching = false;
  p.dead = true;
  --p.a->contactCount;
  --p.b->contactCount;
  contactsLeft.Note(p.key, contactsDirty);
  DropFrom(begunContacts, &p);
  deadPairs.push_back(std::move(it->second));
  return contactPairs.erase(it);
}

void Impl::RemoveContactsOf(ColliderNode& c) {
  if (c.contactCount == 0) return;
  for (auto it = contactPairs.begin(); it != contactPairs.end();) {
    PairNode& p = *it->second;
    if (p.a != &c && p.b != &c) {
      ++it;
      continue;
    }
    it = EndContact(it);
  }
}

// ---------------------------------------------------------------- delivery

// Ends go out from a list of their own; begins and stays straight from the sorted touching lists,
// which no hook can resize (pairs that die meanwhile are only marked).
void Impl::DeliverStep() {
  std::vector<Report> ends;
  ends.swap(pendingEnds);
  std::stable_sort(ends.begin(), ends.end(), [](const Report& x, const Report& y) {
    return x.contact != y.contact ? !x.contact : x.key < y.key;
  });
  auto firstContact = std::find_if(ends.begin(), ends.end(), [](const Report& r) { return r.contact; });
  std::vector<Report> contactEnds(firstContact, ends.end());
  ends.erase(firstContact, ends.end());
  // Both end lists count as owed until delivered, for a collider destroyed meanwhile (FlushEndsOf).
  activeDeliveries.push_back(&ends);
  activeDeliveries.push_back(&contactEnds);
  if (!ends.empty()) Deliver(ends);
  DeliverTouching<false>(overlapsTouching, overlapStays, overlapsDirty);
  if (!contactEnds.empty()) Deliver(contactEnds);
  DeliverTouching<true>(contactsTouching, contactStays, contactsDirty);
  activeDeliveries.pop_back();
  activeDeliveries.pop_back();
}

void Impl::Deliver(std::vector<Report>& reports) {
  ++delivering;
  activeDeliveries.push_back(&reports);
  for (std::size_t i = 0; i < reports.size(); ++i) {
    if (reports[i].done) continue;
    reports[i].done = true;
    Send(reports[i]);
  }
  activeDeliveries.pop_back();
  --delivering;
}

// Ends still owed for a collider that is going away, delivered before it goes.
void Impl::FlushEndsOf(ColliderNode& c) {
  std::vector<Report> mine;
  auto take = [&](std::vector<Report>& list) {
    for (Report& r : list)
      if (!r.done && r.phase == Phase::End && (r.a == &c || r.b == &c)) {
        mine.push_back(r);
        r.done = true;
      }
  };
  take(pendingEnds);
  for (std::vector<Report>* list : activeDeliveries) take(*list);
  if (!mine.empty()) Deliver(mine);
}

bool Impl::Live(const ColliderNode& c) const {
  if (!c.collider || !c.inWorld) return false;
  // Whatever can take a collider out (disabling, deactivating, a trigger or body change) marks its
  // object dirty, so a clean object needs no further look.
  if (!c.body->dirty) return true;
  if (!c.collider->IsActiveAndEnabled() || c.collider->IsTrigger() != c.trigger) return false;
  const Rigidbody2D* rb = c.body->rigidbody;
  return (rb && rb->IsActiveAndEnabled()) == c.body->hasRigidbody;
}

void Impl::RebuildListeners(BodyNode& b) {
  const SceneObject& object = *b.object;
  b.listenersVersion = object.ComponentsVersion();
  static constexpr std::uint32_t masks[Listeners::Kinds] = {hook::Overlap, hook::OverlapStay, hook::Contact,
                                                             hook::ContactStay};
  for (int k = 0; k < Listeners::Kinds; ++k) {
    std::vector<Component*>& list = b.listeners.of[k];
    list.clear();
    for (const auto& c : object.Components())
      if ((c->HookMask() & masks[k]) && !c->IsDestroyed()) list.push_back(c.get());
  }
}

// Calls the hooks of every component of `self`'s object that overrides them, in the object's order.
// Components added by a hook wait for the next report; `other` is checked before each call since a hook
// may reload the scene. A component is freed only at the end of the frame or with its object (whose
// collider is then gone), so the list's pointers stay good while `self.collider` does.
namespace {
template <bool contact, Phase phase>
void Call(Component& c, Collider2D& o) {
  if constexpr (contact) {
    if constexpr (phase == Phase::Begin) c.OnContactBegin(o);
    else if constexpr (phase == Phase::Stay) c.OnContactStay(o);
    else c.OnContactEnd(o);
  } else {
    if constexpr (phase == Phase::Begin) c.OnOverlapBegin(o);
    else if constexpr (phase == Phase::Stay) c.OnOverlapStay(o);
    else c.OnOverlapEnd(o);
  }
}

// Whether `c` hears the stays of pairs with `other` (SceneObject::HearStaysFrom).
bool HearsStaysOf(const Component& c, const Collider2D& other) {
  return (c.StayLayers() >> other.Object().Layer()) & 1u;
}

// One listener's call in a side's turn, checked as it comes: false once a collider of the pair is gone
// (the side's turn is over then).
template <bool contact, Phase phase>
bool CallChecked(Component& c, ColliderNode& self, ColliderNode& other) {
  if (!other.collider || !self.collider) return false;
  if constexpr (phase == Phase::Stay)
    if (!HearsStaysOf(c, *other.collider)) return true;
  if (c.IsCreated() && !c.IsDestroyed()) Call<contact, phase>(c, *other.collider);
  return true;
}

template <bool contact, Phase phase>
void CallEach(const std::vector<Component*>& list, ColliderNode& self, ColliderNode& other) {
  const std::size_t n = list.size();
  for (std::size_t i = 0; i < n; ++i)
    if (!CallChecked<contact, phase>(*list[i], self, other)) return;
}
}  // namespace

void Impl::Dispatch(ColliderNode& self, ColliderNode& other, Phase phase, bool contact) {
  BodyNode& body = *self.body;
  const int kind = contact ? (phase == Phase::Stay ? Listeners::ContactStay : Listeners::Contact)
                           : (phase == Phase::Stay ? Listeners::OverlapStay : Listeners::Overlap);
  const std::vector<Component*>& list = ListenersOf(body).of[kind];
  if (list.empty()) return;
  ++body.dispatching;
  if (contact) {
    if (phase == Phase::Stay) CallEach<true, Phase::Stay>(list, self, other);
    else if (phase == Phase::Begin) CallEach<true, Phase::Begin>(list, self, other);
    else CallEach<true, Phase::End>(list, self, other);
  } else {
    if (phase == Phase::Stay) CallEach<false, Phase::Stay>(list, self, other);
    else if (phase == Phase::Begin) CallEach<false, Phase::Begin>(list, self, other);
    else CallEach<false, Phase::End>(list, self, other);
  }
  --body.dispatching;
}

bool Impl::SettleListeners(BodyNode& b, std::uint64_t epoch) {
  if (b.dispatching > 0) return false;
  ListenersOf(b);
  for (const std::vector<Component*>& list : b.listeners.of)
    for (const Component* c : list)
      if (!c->IsCreated() || c->IsDestroyed()) return false;
  b.listenersEpoch = epoch;
  return true;
}

// Begins and stays of the touching pairs from `from` on, each checked as its turn comes.
template <bool contact>
void Impl::DeliverTouchingFrom(const std::vector<PairNode*>& list, std::size_t from) {
  for (std::size_t i = from; i < list.size(); ++i) {
    PairNode* p = list[i];
    if (p->dead || !p->touching) continue;
    SendTouching(*p, contact);
  }
}

template <bool contact>
bool Impl::ListPair(PairNode& p, std::uint64_t epoch, bool gated, std::vector<StayList::Entry>& next,
                    std::size_t& used) {
  constexpr int kind = contact ? Listeners::ContactStay : Listeners::OverlapStay;
  const bool begin = !(p.reportedA || p.reportedB);
  BodyNode& a = *p.a->body;
  BodyNode& b = *p.b->body;
  if (!begin && (!ListenersSettled(a, epoch) || !ListenersSettled(b, epoch))) return false;
  const std::vector<Component*>& la = a.listeners.of[kind];
  const std::vector<Component*>& lb = b.listeners.of[kind];
  const std::size_t most = la.size() + lb.size();
  if (!begin && most == 0) return true;  // nothing to list
  if (begin && gated) return true;       // the begin goes out from the open part; listed at the next step
  if (most > std::numeric_limits<std::uint16_t>::max()) return false;  // more than `left` counts
  if (next.size() < used + most + 1) next.resize(2 * (used + most + 1));
  StayList::Entry* const first = next.data() + used;
  StayList::Entry* out = first;
  const std::uint64_t key = p.key;
  if (begin) {
    *out++ = {nullptr, nullptr, key, false, 0, 1};
  } else {
    // Gated listeners hear one stay of each overlap before they wait on their gate: the first listing
    // since the pair's begin puts them in the open part, and has the pair listed again at the next step.
    if (!gated && (!p.gatedFirstListed || p.owesGatedStay)) {
      p.owesGatedStay = false;
      bool anyGated = false;
      for (const Component* c : la) anyGated |= c->StaysGate() != 0;
      for (const Component* c : lb) anyGated |= c->StaysGate() != 0;
      if (anyGated) {
        p.gatedFirstListed = listing;
        listedAgain->push_back(key);
      }
    }
    const bool gatedInOpen = p.gatedFirstListed == listing;
    auto inPart = [gated, gatedInOpen](const Component& c) {
      return c.StaysGate() == 0 ? !gated : gated != gatedInOpen;
    };
    Collider2D* ca = p.a->collider;
    Collider2D* cb = p.b->collider;
    for (Component* c : la)
      if (inPart(*c) && HearsStaysOf(*c, *cb)) *out++ = {c, cb, key, false, c->StaysGate(), 0};
    for (Component* c : lb)
      if (inPart(*c) && HearsStaysOf(*c, *ca)) *out++ = {c, ca, key, true, c->StaysGate(), 0};
    const auto n = static_cast<std::uint16_t>(out - first);
    for (std::uint16_t k = 0; k < n; ++k) first[k].left = static_cast<std::uint16_t>(n - k);
  }
  used = static_cast<std::size_t>(out - next.data());
  return true;
}

namespace {
// Appends the entries [from, to) to `next` at `used`.
void CopyEntries(const StayList::Entry* from, const StayList::Entry* to, std::vector<StayList::Entry>& next,
                 std::size_t& used) {
  const auto n = static_cast<std::size_t>(to - from);
  if (!n) return;
  if (next.size() < used + n) next.resize(2 * (used + n));
  // In pieces the C library copies with vector moves (a large copy goes byte by byte with rep movsb,
  // which an instruction count makes look dear).
  constexpr std::size_t kPiece = 1024 / sizeof(StayList::Entry);
  StayList::Entry* out = next.data() + used;
  for (std::size_t done = 0; done < n; done += kPiece)
    std::memcpy(out + done, from + done, std::min(kPiece, n - done) * sizeof(StayList::Entry));
  used += n;
}
}  // namespace

// Flattens the step's stays from every touching pair into both parts, if each pair is in its stays or
// owed its begin and every listener is settled.
void Impl::BeginListing(StayList& stays) {
  ++listing;
  listedAgain = &stays.again;
  stays.again.clear();
}

void Impl::EndListing(StayList& stays) {
  for (std::uint64_t key : stays.again) stays.Changed(key);
}

template <bool contact>
bool Impl::BuildStays(const std::vector<PairNode*>& list, StayList& stays) {
  BeginListing(stays);
  if (!BuildPart<contact>(list, stays, stays.open, false) || !BuildPart<contact>(list, stays, stays.gated, true))
    return false;
  stays.epoch = SceneObject::ComponentsEpoch();
  stays.patchable = true;
  stays.changed.clear();
  EndListing(stays);
  return true;
}

// One part from every touching pair. A pair that was in the last part, with no component added or
// destroyed anywhere since, has the same listeners and colliders (a key names two colliders for good):
// its entries are copied, and a run of such pairs that lay together in the last part is copied in one
// piece.
template <bool contact>
bool Impl::BuildPart(const std::vector<PairNode*>& list, const StayList& stays, StayList::Part& part, bool gated) {
  const std::uint64_t epoch = SceneObject::ComponentsEpoch();
  const StayList::Entry* old = part.entries.data();
  const StayList::Entry* const oldEnd = old + (stays.epoch == epoch ? part.count : 0);
  std::vector<StayList::Entry>& next = part.spare;
  std::size_t used = 0;
  // The old entries [runFrom, runTo) are still good and not yet copied.
  const StayList::Entry* runFrom = old;
  const StayList::Entry* runTo = old;
  for (PairNode* pair : list) {
    PairNode& p = *pair;
    if (p.dead || !p.touching) return false;
    const std::uint64_t key = p.key;
    const bool begin = !(p.reportedA || p.reportedB);
    // `old` is always at the first entry of a pair's entries, and steps a pair at a time.
    while (old != oldEnd && old->key < key) old += old->left;
    // An open group holding gated listeners (their one stay) is listed anew, which leaves them out, as
    // is one of a pair that owes them a stay again; a gated group whose listeners this listing puts in
    // the open part is not copied.
    auto keeps = [&] {
      if (gated) return p.gatedFirstListed != listing;
      if (p.owesGatedStay) return false;
      for (const StayList::Entry* x = old; x != old + old->left; ++x)
        if (x->gate) return false;
      return true;
    };
    if (!begin && old != oldEnd && old->key == key && old->listener && keeps()) {
      const StayList::Entry* group = old;
      old += old->left;
      if (group != runTo) {
        CopyEntries(runFrom, runTo, next, used);
        runFrom = group;
      }
      runTo = old;
      continue;
    }
    CopyEntries(runFrom, runTo, next, used);
    runFrom = runTo = old;
    if (!ListPair<contact>(p, epoch, gated, next, used)) return false;
  }
  CopyEntries(runFrom, runTo, next, used);
  std::swap(part.entries, part.spare);
  part.count = used;
  return true;
}

// Makes both parts current from the last ones and the keys that changed since: the entries between them
// are copied in runs, each changed key's are made again from its pair as it is now (none for a pair
// that has gone), so a step in which a few pairs began or ended looks at those pairs alone.
template <bool contact>
bool Impl::PatchStays(const std::vector<PairNode*>& list, StayList& stays) {
  std::vector<std::uint64_t>& keys = stays.changed;
  std::sort(keys.begin(), keys.end());
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  BeginListing(stays);
  if (!PatchPart<contact>(list, keys, stays.epoch, stays.open, false) ||
      !PatchPart<contact>(list, keys, stays.epoch, stays.gated, true))
    return false;
  keys.clear();
  EndListing(stays);
  return true;
}

template <bool contact>
bool Impl::PatchPart(const std::vector<PairNode*>& list, const std::vector<std::uint64_t>& keys, std::uint64_t epoch,
                     StayList::Part& part, bool gated) {
  const StayList::Entry* old = part.entries.data();
  const StayList::Entry* const oldEnd = old + part.count;
  std::vector<StayList::Entry>& next = part.spare;
  std::size_t used = 0;
  for (const std::uint64_t key : keys) {
    // Entries are sorted by key, so the first with this key or a later one starts a pair's entries.
    const StayList::Entry* to =
        std::lower_bound(old, oldEnd, key, [](const StayList::Entry& e, std::uint64_t k) { return e.key < k; });
    CopyEntries(old, to, next, used);
    old = to;
    if (old != oldEnd && old->key == key) old += old->left;
    const std::size_t place = PlaceOf(list, key);
    if (place == list.size() || list[place]->key != key) continue;  // it ended
    PairNode& p = *list[place];
    if (p.dead || !p.touching) return false;
    if (!ListPair<contact>(p, epoch, gated, next, used)) return false;
  }
  CopyEntries(old, oldEnd, next, used);
  std::swap(part.entries, part.spare);
  part.count = used;
  return true;
}

DueGates::DueGates(const StayList& stays, std::uint64_t epoch) : heard(stays.gatesHeard.data()) {
  for (std::size_t g = 1; g <= stays.gatesHeard.size(); ++g) {
    const auto gate = static_cast<std::uint8_t>(g);
    if (stays.gatesEpoch != epoch || SceneObject::StayGateCounter(gate) != heard[g - 1]) open |= std::uint64_t{1} << g;
    else if (!SceneObject::StayGateNeverMoves(gate)) watched |= std::uint64_t{1} << g;
  }
}

// Calls a part's entries from `e` until the end or until a hook changed something, and returns where it
// stopped (the entry whose call made the change, or `end`). In the gated part only the entries that are
// due are called: their gate's counter or the components epoch has moved since the last step whose gated
// entries all went out began (DueGates). With `fetchAhead`, the memory the coming calls start from
// (their component, the collider they are given, its object) is asked for a few entries early: in a
// large scene those sit outside the caches and every call would otherwise wait for them in turn. A small
// scene's are in the caches already, and its loop does without the extra instructions.
template <bool contact, bool fetchAhead, bool gatedPart>
const StayList::Entry* Impl::RunStays(const std::vector<PairNode*>& list, StayList& stays, const StayList::Entry* e,
                                      const StayList::Entry* end, std::uint64_t epoch, DueGates gates) {
  auto due = [gates](const StayList::Entry& x) {
    if constexpr (!gatedPart) return true;
    return gates.Due(x);
  };
  // Entries ahead: the first reads, the other object they lead to, that object's component list.
  constexpr std::ptrdiff_t far = 12, mid = 8, near = 4;
  for (; e != end; ++e) {
    if constexpr (fetchAhead) {
      if (end - e > far && due(e[far])) {
        __builtin_prefetch(e[far].listener);
        __builtin_prefetch(e[far].other);
      }
      if (end - e > mid && e[mid].other && due(e[mid])) __builtin_prefetch(&e[mid].other->Object().Components());
      if (end - e > near && e[near].other && due(e[near]))
        __builtin_prefetch(e[near].other->Object().Components().data());
    }
    if (!due(*e)) continue;
    if (e->listener) [[likely]] {
      Call<contact, Phase::Stay>(*e->listener, *e->other);
    } else {  // a pair that was owed its begin when the list was built: delivered as always, and listed
              // with its listeners at the next step
      SendTouching(*list[PlaceOf(list, e->key)], contact);
      stays.Changed(e->key);
    }
    if (SceneObject::ComponentsEpoch() != epoch || stopStays) [[unlikely]]
      break;
  }
  return e;
}

template <bool contact, bool gatedPart>
const StayList::Entry* Impl::RunPart(const std::vector<PairNode*>& list, StayList& stays, const StayList::Part& part,
                                     std::uint64_t epoch, DueGates due) {
  return part.count >= kFetchAheadEntries
             ? RunStays<contact, true, gatedPart>(list, stays, part.begin(), part.end(), epoch, due)
             : RunStays<contact, false, gatedPart>(list, stays, part.begin(), part.end(), epoch, due);
}

template <bool contact>
void Impl::CallGatedChecked(const std::vector<PairNode*>& list, const StayList& stays, const StayList::Entry* e,
                            const StayList::Entry* end, std::uint64_t epoch, auto skip) {
  const DueGates gates(stays, epoch);
  for (; e != end; ++e) {
    if (skip(*e) || !gates.Due(*e)) continue;
    const std::size_t place = PlaceOf(list, e->key);
    if (place == list.size() || list[place]->key != e->key) continue;
    PairNode& p = *list[place];
    if (p.dead || !p.touching) continue;
    ColliderNode& self = e->sideB ? *p.b : *p.a;
    ColliderNode& other = e->sideB ? *p.a : *p.b;
    CallChecked<contact, Phase::Stay>(*e->listener, self, other);
  }
}

template <bool contact>
void Impl::DeliverTouching(const std::vector<PairNode*>& list, StayList& stays, bool listDirty) {
  // A step run by a hook inside another's delivery goes the careful way: the parts of the delivery
  // around it stay as that one's calls found them, and that delivery goes on the careful way too (its
  // pairs may have ended meanwhile).
  const bool nested = delivering > 0;
  if (nested) stopStays = true;
  ++delivering;
  const std::uint64_t epoch = SceneObject::ComponentsEpoch();
  bool steady = !listDirty && dirtyBodies.empty() && !nested;
  if (steady) {
    if (!stays.patchable || stays.epoch != epoch)
      steady = BuildStays<contact>(list, stays);
    else if (!stays.changed.empty())
      steady = PatchStays<contact>(list, stays);
  }
  if (!steady) {
    DeliverTouchingFrom<contact>(list, 0);
    --delivering;
    return;
  }
  stopStays = false;  // no body is dirty (see `steady`) and no step runs inside this one yet
  // The gates' counters as this step begins: what its gated calls hear of, if they all go out.
  const std::size_t gates = SceneObject::StayGateCount();
  stays.gatesHeard.resize(gates, ~std::uint64_t{0});
  stays.gatesAtStart.resize(gates);
  for (std::size_t g = 0; g < gates; ++g)
    stays.gatesAtStart[g] = SceneObject::StayGateCounter(static_cast<std::uint8_t>(g + 1));
  const StayList::Entry* e = RunPart<contact, false>(list, stays, stays.open, epoch, DueGates());
  if (e == stays.open.end()) {
    // The gates are taken after the open part's calls, which may have moved a counter. With no gate
    // open, no gated call can open one.
    if (stays.gated.count) {
      const DueGates due(stays, epoch);
      const StayList::Entry* g = due.open ? RunPart<contact, true>(list, stays, stays.gated, epoch, due)
                                          : stays.gated.end();
      if (g != stays.gated.end()) {
        FinishGatedAfter<contact>(list, stays, g, epoch);
        --delivering;
        return;
      }
    }
    std::swap(stays.gatesHeard, stays.gatesAtStart);
    stays.gatesEpoch = epoch;
    --delivering;
    return;
  }
  // A hook of the open part changed something: the rest of this side as CallEach would go on (its next
  // entries are the side's open listeners as the call found them), the other side as SendPair would,
  // then the remaining pairs one by one, and last the due gated entries of the pairs up to this one that
  // none of that reached. The parts are built again from every pair at the next step.
  stays.Invalidate();
  const std::uint64_t key = e->key;
  const bool sideB = e->sideB;
  const std::size_t place = PlaceOf(list, key);
  PairNode& p = *list[place];
  if (e->listener) {
    ColliderNode& self = sideB ? *p.b : *p.a;
    ColliderNode& other = sideB ? *p.a : *p.b;
    for (const StayList::Entry* f = e + 1; f != stays.open.end() && f->key == key && f->sideB == sideB; ++f)
      if (!CallChecked<contact, Phase::Stay>(*f->listener, self, other)) break;
    if (!sideB && p.a->collider && p.b->collider) Dispatch(*p.b, *p.a, Phase::Stay, contact);
  }
  DeliverTouchingFrom<contact>(list, place + 1);
  // Side b of this pair heard all its listeners above when the change came from side a.
  const StayList::Entry* upTo =
      std::upper_bound(stays.gated.begin(), stays.gated.end(), key,
                       [](std::uint64_t k, const StayList::Entry& x) { return k < x.key; });
  CallGatedChecked<contact>(list, stays, stays.gated.begin(), upTo, epoch, [&](const StayList::Entry& x) {
    return !e->listener ? x.key == key : (x.key == key && x.sideB && !sideB);
  });
  --delivering;
}

// A gated hook changed something at `g`: the rest of its side's gated listeners, the other side's, then
// the due gated entries of the remaining pairs, each checked as it comes.
template <bool contact>
void Impl::FinishGatedAfter(const std::vector<PairNode*>& list, StayList& stays, const StayList::Entry* g,
                            std::uint64_t epoch) {
  stays.Invalidate();
  CallGatedChecked<contact>(list, stays, g + 1, stays.gated.end(), epoch, [](const StayList::Entry&) { return false; });
}

void Impl::Send(Report& r) {
  if (r.phase != Phase::End) return SendPair(*r.pair, r.phase, r.contact);
  if (r.toA && r.a->collider && r.b->collider) {
    Dispatch(*r.a, *r.b, r.phase, r.contact);
    OweGatedStays(*r.a, *r.b, r.key, r.contact);
  }
  if (r.toB && r.a->collider && r.b->collider) {
    Dispatch(*r.b, *r.a, r.phase, r.contact);
    OweGatedStays(*r.b, *r.a, r.key, r.contact);
  }
}

// An end with `other` may undo what the stays of the object's other overlaps with that same collider did
// for a gated listener (an object of two colliders both over `other`: one's end clears the flag or the
// cover that the other's stays keep): each of those overlaps owes it one stay again, listed as a first
// one at the next listing. An object of one collider has no such overlap.
void Impl::OweGatedStays(const ColliderNode& self, const ColliderNode& other, std::uint64_t endedKey, bool contact) {
  const BodyNode& body = *self.body;
  if (body.colliders.size() < 2) return;
  bool gatedListener = false;
  for (const Component* c : body.listeners.of[contact ? Listeners::ContactStay : Listeners::OverlapStay])
    gatedListener |= c->StaysGate() != 0;
  if (!gatedListener) return;
  StayList& stays = contact ? contactStays : overlapStays;
  auto owe = [&](PairNode& q) {
    if (q.key == endedKey || q.dead || !q.touching || !q.gatedFirstListed) return;  // a first one is due anyway
    if (q.a != &other && q.b != &other) return;  // (a contact pair of someone else)
    if (q.a->body != &body && q.b->body != &body) return;
    q.owesGatedStay = true;
    stays.Changed(q.key);
  };
  if (contact) {
    for (PairNode* q : contactsTouching) owe(*q);
  } else {
    for (PairNode* q : other.pairs) owe(*q);
  }
}

void Impl::SendTouching(PairNode& p, bool contact) {
  SendPair(p, p.reportedA || p.reportedB ? Phase::Stay : Phase::Begin, contact);
}

void Impl::SendPair(PairNode& p, Phase phase, bool contact) {
  if (p.dead || !p.touching || !Live(*p.a) || !Live(*p.b)) return;
  // Both sides hear the same report, even when the first side's hooks switch something off: the
  // second side then gets its end at the next step like the first. Only a collider destroyed by the
  // first side's hooks (a scene reload) stops the second side's report, and then its end too.
  if (phase == Phase::Begin) p.reportedA = true;
  Dispatch(*p.a, *p.b, phase, contact);
  if (!p.a->collider || !p.b->collider) return;
  if (phase == Phase::Begin) {
    if (p.dead) return;  // ended by the first side's hooks before this side heard of it
    p.reportedB = true;
  }
  Dispatch(*p.b, *p.a, phase, contact);
}

}  // namespace engine::physics_detail
