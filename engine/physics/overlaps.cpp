// Overlap pairs, contact pairs and the delivery of their reports.
//
// A pair owes an end only once a begin actually went out (PairNode::reported), so the hooks of one
// component always see begin, stays, end in that order, whatever happens in between: a begin skipped
// because a collider was switched off earlier in the same delivery is simply never followed by an end.
// Reports name their pair and are checked again when their turn comes, so a hook that disables,
// deactivates or moves things never gets a stale report afterwards.
#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/physics/physics_impl.h"

namespace engine::physics_detail {

namespace {
bool ByKey(const PairNode* x, const PairNode* y) { return x->key < y->key; }

// Keeps `touching` sorted: drops the pairs that ended or died, merges in the ones that began.
void Refresh(std::vector<PairNode*>& touching, std::vector<PairNode*>& begun, bool& dirty) {
  if (dirty) {
    std::erase_if(touching, [](PairNode* p) { return p->dead || !p->touching; });
    dirty = false;
  }
  if (begun.empty()) return;
  std::sort(begun.begin(), begun.end(), ByKey);
  auto middle = static_cast<std::ptrdiff_t>(touching.size());
  touching.insert(touching.end(), begun.begin(), begun.end());
  std::inplace_merge(touching.begin(), touching.begin() + middle, touching.end(), ByKey);
  begun.clear();
}

void DropFrom(std::vector<PairNode*>& list, PairNode* p) {
  auto it = std::find(list.begin(), list.end(), p);
  if (it == list.end()) return;
  *it = list.back();
  list.pop_back();
}
}  // namespace

// ---------------------------------------------------------------- overlap pairs

void Impl::AddPair(void* proxyUserDataA, void* proxyUserDataB) {
  auto* a = static_cast<ColliderNode*>(proxyUserDataA);
  auto* b = static_cast<ColliderNode*>(proxyUserDataB);
  if (a->body == b->body) return;  // colliders of one object never report each other
  if (a->id > b->id) std::swap(a, b);
  std::uint64_t key = PairKey(*a, *b);
  auto [it, inserted] = overlapPairs.try_emplace(key);
  if (!inserted) return;
  it->second = std::make_unique<PairNode>();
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
  Refresh(overlapsTouching, begunOverlaps, overlapsDirty);  // removals made between steps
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
  Refresh(overlapsTouching, begunOverlaps, overlapsDirty);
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
    overlapsDirty = true;
  }
}

void Impl::RemovePair(PairNode& p) {
  if (p.touching) {
    QueueEnd(p, false);
    overlapsDirty = true;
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
  if (!p.reported) return;
  p.reported = false;
  Report r{Phase::End, contact};
  r.a = p.a;
  r.b = p.b;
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
      it->second = std::make_unique<PairNode>();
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
    QueueEnd(p, true);
    p.touching = false;
    p.dead = true;
    --p.a->contactCount;
    --p.b->contactCount;
    contactsDirty = true;
    DropFrom(begunContacts, &p);
    deadPairs.push_back(std::move(it->second));
    it = contactPairs.erase(it);
  }
  Refresh(contactsTouching, begunContacts, contactsDirty);
}

void Impl::RemoveContactsOf(ColliderNode& c) {
  if (c.contactCount == 0) return;
  for (auto it = contactPairs.begin(); it != contactPairs.end();) {
    PairNode& p = *it->second;
    if (p.a != &c && p.b != &c) {
      ++it;
      continue;
    }
    QueueEnd(p, true);
    p.touching = false;
    p.dead = true;
    --p.a->contactCount;
    --p.b->contactCount;
    contactsDirty = true;
    DropFrom(begunContacts, &p);
    deadPairs.push_back(std::move(it->second));
    it = contactPairs.erase(it);
  }
}

// ---------------------------------------------------------------- delivery

void Impl::DeliverStep() {
  std::vector<Report> reports;
  std::stable_sort(pendingEnds.begin(), pendingEnds.end(), [](const Report& x, const Report& y) {
    return x.contact != y.contact ? !x.contact : x.key < y.key;
  });
  auto ends = [&](bool contact) {
    for (const Report& r : pendingEnds)
      if (r.contact == contact && !r.done) reports.push_back(r);
  };
  auto touchingPairs = [&](const std::vector<PairNode*>& list, bool contact) {
    for (PairNode* p : list) {
      if (p->dead || !p->touching) continue;
      Report r{p->reported ? Phase::Stay : Phase::Begin, contact};
      r.pair = p;
      r.key = p->key;
      reports.push_back(r);
    }
  };
  ends(false);
  touchingPairs(overlapsTouching, false);
  ends(true);
  touchingPairs(contactsTouching, true);
  pendingEnds.clear();
  if (!reports.empty()) Deliver(reports);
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
  if (!c.collider || !c.inWorld || !c.collider->IsActiveAndEnabled() || c.collider->IsTrigger() != c.trigger)
    return false;
  const Rigidbody2D* rb = c.body->rigidbody;
  return (rb && rb->IsActiveAndEnabled()) == c.body->hasRigidbody;
}

namespace {
// Calls the hooks of every component of `self`'s object that overrides them. Components added by a
// hook wait for the next report; `other` is checked before each call since a hook may reload the scene.
void Dispatch(ColliderNode& self, ColliderNode& other, Phase phase, bool contact) {
  SceneObject& object = self.collider->Object();
  const auto& components = object.Components();
  const std::uint32_t mask = contact ? hook::Contact : hook::Overlap;
  const std::size_t n = components.size();
  for (std::size_t i = 0; i < n && i < components.size(); ++i) {
    if (!other.collider || !self.collider) return;
    Component& c = *components[i];
    if (!(c.HookMask() & mask) || !c.IsCreated() || c.IsDestroyed()) continue;
    Collider2D& o = *other.collider;
    if (contact) {
      if (phase == Phase::Begin) c.OnContactBegin(o);
      else if (phase == Phase::Stay) c.OnContactStay(o);
      else c.OnContactEnd(o);
    } else {
      if (phase == Phase::Begin) c.OnOverlapBegin(o);
      else if (phase == Phase::Stay) c.OnOverlapStay(o);
      else c.OnOverlapEnd(o);
    }
  }
}
}  // namespace

void Impl::Send(Report& r) {
  ColliderNode* a = r.a;
  ColliderNode* b = r.b;
  if (r.phase == Phase::End) {
    if (!a->collider || !b->collider) return;
  } else {
    PairNode& p = *r.pair;
    if (p.dead || !p.touching || !Live(*p.a) || !Live(*p.b)) return;
    a = p.a;
    b = p.b;
    if (r.phase == Phase::Begin) p.reported = true;  // from here on an end is owed to both sides
  }
  // Both sides hear the same report, even when the first side's hooks switch something off: the
  // second side then gets its end at the next step like the first.
  Dispatch(*a, *b, r.phase, r.contact);
  if (a->collider && b->collider) Dispatch(*b, *a, r.phase, r.contact);
}

}  // namespace engine::physics_detail
