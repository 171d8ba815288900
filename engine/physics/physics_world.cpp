// The physics world's step and the sync of scene state into the simulation. Game code changes
// components and transforms freely between steps; nothing reaches Box2D until Sync, which runs at
// the start of each fixed step and of each query. Sync never calls a hook, so it can walk its lists
// without fear of them changing under it.
#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/physics/physics_impl.h"

namespace engine {

using namespace physics_detail;

namespace {
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
// Box2D cannot give a zero-area polygon a mass, so the simulated copy of a collapsed shape keeps a
// sliver of size; the exact shape used for overlaps and queries stays as it is.
constexpr float kMinFixtureExtent = 0.001f;
constexpr float kDensity = 1.0f;
constexpr float kFriction = 0.4f;

b2BodyType ToB2Type(BodyType2D type) {
  switch (type) {
    case BodyType2D::Dynamic: return b2_dynamicBody;
    case BodyType2D::Kinematic: return b2_kinematicBody;
    case BodyType2D::Static: return b2_staticBody;
  }
  return b2_staticBody;
}

bool WantsWorld(const ColliderNode& c) { return c.collider && c.collider->IsActiveAndEnabled(); }
}  // namespace

// ---------------------------------------------------------------- PhysicsWorld

PhysicsWorld::PhysicsWorld(World& w) : System(w, SystemOrder::Physics), impl(std::make_unique<Impl>(w)) {}
PhysicsWorld::~PhysicsWorld() = default;

Vec2 PhysicsWorld::Gravity() const { return FromB2(impl->sim.GetGravity()); }

void PhysicsWorld::SetGravity(Vec2 gravity) {
  impl->sim.SetGravity(ToB2(gravity));
  // Box2D leaves sleeping bodies asleep when gravity changes; a game expects them to react.
  for (b2Body* b = impl->sim.GetBodyList(); b; b = b->GetNext())
    if (b->GetType() == b2_dynamicBody) b->SetAwake(true);
}

PhysicsWorld::Stats PhysicsWorld::GetStats() const {
  Stats s;
  for (auto& [collider, node] : impl->colliderNodes) s.colliders += node->inWorld ? 1 : 0;
  s.bodies = impl->sim.GetBodyCount();
  s.candidatePairs = static_cast<int>(impl->overlapPairs.size());
  for (PairNode* p : impl->overlapsTouching) s.overlaps += (p->touching && !p->dead) ? 1 : 0;
  s.contacts = static_cast<int>(impl->contactPairs.size());
  return s;
}

void PhysicsWorld::FixedStep(float dt) {
  Impl& m = *impl;
  m.Sync();
  m.PreStep();
  m.sim.Step(dt, kVelocityIterations, kPositionIterations);
  m.PostStep();
  m.UpdateOverlaps();
  m.UpdateContacts();
  m.DeliverStep();
  m.CollectGarbage();
}

// ---------------------------------------------------------------- Impl: entry points

Impl::Impl(World& w) : world(w), sim(b2Vec2(0.0f, -9.81f)) {}

Impl::~Impl() {
  // Components that outlive the world's objects (none in a normal teardown) must not call back in.
  for (auto& [collider, node] : colliderNodes)
    if (node->collider) node->collider->node = nullptr, node->collider->physics = nullptr;
  for (auto& [object, body] : bodies)
    if (body->rigidbody) body->rigidbody->node = nullptr, body->rigidbody->physics = nullptr;
}

BodyNode& Impl::BodyFor(SceneObject& object) {
  auto& slot = bodies[&object];
  if (!slot) {
    slot = std::make_unique<BodyNode>();
    slot->object = &object;
    slot->listIndex = bodyList.size();
    bodyList.push_back(slot.get());
    chains.emplace_back();
  }
  return *slot;
}

void Impl::MarkDirty(BodyNode& b) {
  if (b.dirty || b.dead) return;
  b.dirty = true;
  dirtyBodies.push_back(&b);
  stopStays = true;
}

void Impl::ColliderEnabled(Collider2D& c) {
  if (!c.node) {
    auto node = std::make_unique<ColliderNode>();
    node->collider = &c;
    node->id = nextId++;
    BodyNode& b = BodyFor(c.Object());
    node->body = &b;
    b.colliders.push_back(node.get());
    c.node = node.get();
    colliderNodes.emplace(&c, std::move(node));
  }
  MarkDirty(*c.node->body);
}

void Impl::ColliderChanged(Collider2D& c) {
  if (c.node) MarkDirty(*c.node->body);
}

void Impl::ColliderDestroyed(Collider2D& c) {
  ColliderNode* n = c.node;
  if (!n) return;
  BodyNode& b = *n->body;
  std::erase(b.colliders, n);
  c.node = nullptr;
  // The ends go out now, while the collider still exists for the other side to look at. Those of
  // its live pairs are taken straight back off the queue, so unloading a big scene stays linear.
  std::size_t queued = pendingEnds.size();
  if (n->inWorld) Remove(*n);
  RemoveContactsOf(*n);
  std::vector<Report> fresh(pendingEnds.begin() + static_cast<std::ptrdiff_t>(queued), pendingEnds.end());
  pendingEnds.resize(queued);
  FlushEndsOf(*n);
  if (!fresh.empty()) Deliver(fresh);
  n->collider = nullptr;
  auto it = colliderNodes.find(&c);
  deadColliders.push_back(std::move(it->second));
  colliderNodes.erase(it);
  MarkDirty(b);
  ReleaseBodyIfUnused(b);
}

void Impl::BodyEnabled(Rigidbody2D& rb) {
  BodyNode& b = BodyFor(rb.Object());
  if (b.rigidbody && b.rigidbody != &rb) {
    Log::Warning("'" + rb.Object().Path() + "' has more than one Rigidbody2D; only the first one is used");
    return;
  }
  b.rigidbody = &rb;
  rb.node = &b;
  MarkDirty(b);
}

void Impl::BodyChanged(Rigidbody2D& rb) {
  if (rb.node) MarkDirty(*rb.node);
}

void Impl::BodyDestroyed(Rigidbody2D& rb) {
  BodyNode* b = rb.node;
  if (!b) return;
  b->rigidbody = nullptr;
  rb.node = nullptr;
  MarkDirty(*b);
  ReleaseBodyIfUnused(*b);
}

void Impl::ReleaseBodyIfUnused(BodyNode& b) {
  if (!b.colliders.empty() || b.rigidbody || b.dead) return;
  if (b.body) sim.DestroyBody(b.body);
  b.body = nullptr;
  b.dead = true;
  BodyNode* last = bodyList.back();
  bodyList[b.listIndex] = last;
  chains[b.listIndex] = std::move(chains.back());
  last->listIndex = b.listIndex;
  bodyList.pop_back();
  chains.pop_back();
  if (b.inMovingList) std::erase(movingBodies, &b);
  movingUnsorted |= !movingBodies.empty();  // `last` has a new place
  auto it = bodies.find(b.object);
  deadBodies.push_back(std::move(it->second));
  bodies.erase(it);
}

// ---------------------------------------------------------------- Impl: sync

void Impl::Sync() {
  for (std::size_t i = 0; i < dirtyBodies.size(); ++i) {
    BodyNode* b = dirtyBodies[i];
    b->dirty = false;
    if (!b->dead) SyncObject(*b);
  }
  dirtyBodies.clear();
  if (bodyList.size() >= kFetchAheadBodies)
    SyncPoses<true>();
  else
    SyncPoses<false>();
}

// Every body's transform chain against what was applied. The chains lie in one array, which the loop
// reads in order, and what they compare, the transforms' version counters, in blocks of their own, so
// the loop reads neither the nodes nor the transforms; with `fetchAhead` it asks for the counters a few
// bodies early (a small scene's loop does without). A node is read only when its chain no longer holds:
// a body without a simulation body just records the chain then.
template <bool fetchAhead>
void Impl::SyncPoses() {
  constexpr std::size_t ahead = 6;
  const std::size_t n = chains.size();
  for (std::size_t i = 0; i < n; ++i) {
    if constexpr (fetchAhead) {
      if (i + ahead < n)
        if (const std::uint32_t* c = chains[i + ahead].FirstCounter()) __builtin_prefetch(c);
    }
    if (chains[i].StillHolds()) continue;
    BodyNode& b = *bodyList[i];
    if (b.body) ApplyPose(b);
    else chains[i].Record(b.object->transform);
  }
}

void Impl::SyncObject(BodyNode& b) {
  Rigidbody2D* rb = b.rigidbody;
  bool rbLive = rb && rb->IsActiveAndEnabled();
  bool anyCollider = std::any_of(b.colliders.begin(), b.colliders.end(), [](ColliderNode* c) { return WantsWorld(*c); });
  if (!rbLive && !anyCollider) {
    for (ColliderNode* c : b.colliders)
      if (c->inWorld) Remove(*c);
    if (b.body) sim.DestroyBody(b.body);
    b.body = nullptr;
    b.hasRigidbody = false;
    return;
  }
  bool hadRigidbody = b.hasRigidbody;
  b.hasRigidbody = rbLive;
  EnsureBody(b);
  ApplyBodySettings(b);
  for (ColliderNode* c : b.colliders) {
    if (!WantsWorld(*c)) {
      if (c->inWorld) Remove(*c);
    } else if (!c->inWorld) {
      Insert(*c);
    } else {
      if (c->trigger != c->collider->IsTrigger() || !(c->shape == c->collider->Shape())) Rebuild(*c);
      if (hadRigidbody != b.hasRigidbody) Touch(*c);  // its pairs qualify differently now
    }
  }
}

void Impl::EnsureBody(BodyNode& b) {
  if (b.body) return;
  const Transform& t = b.object->transform;
  Vec3 p = t.Position();
  Vec3 s = t.LossyScale();
  b2BodyDef def;
  def.type = b2_staticBody;
  def.position.Set(p.x, p.y);
  def.angle = t.Rotation() * kDegToRad;
  def.userData.pointer = reinterpret_cast<std::uintptr_t>(&b);
  b.body = sim.CreateBody(&def);
  b.position = def.position;
  b.angle = def.angle;
  b.scale = {s.x, s.y};
  ChainOf(b).Record(b.object->transform);
}

void Impl::ApplyBodySettings(BodyNode& b) {
  Rigidbody2D* rb = b.hasRigidbody ? b.rigidbody : nullptr;
  b2BodyType type = rb ? ToB2Type(rb->BodyType()) : b2_staticBody;
  if (b.body->GetType() != type) b.body->SetType(type);
  b.body->SetGravityScale(rb ? rb->GravityScale() : 1.0f);
  b.constraints = rb ? rb->Constraints() : BodyConstraints::None;
  bool fixedRotation = Has(b.constraints, BodyConstraints::FreezeRotation);
  if (b.body->IsFixedRotation() != fixedRotation) b.body->SetFixedRotation(fixedRotation);
  b.stepMoves = false;
  if (type == b2_staticBody) return;
  b.body->SetAwake(true);
  if (rb->velocityPending) {
    b2Vec2 v = ToB2(rb->pendingVelocity);
    if (Has(b.constraints, BodyConstraints::FreezePositionX)) v.x = 0;
    if (Has(b.constraints, BodyConstraints::FreezePositionY)) v.y = 0;
    b.body->SetLinearVelocity(v);
    rb->velocityPending = false;
  }
  if (rb->angularVelocityPending) {
    b.body->SetAngularVelocity(fixedRotation ? 0.0f : rb->pendingAngularVelocity * kDegToRad);
    rb->angularVelocityPending = false;
  }
  const b2Vec2 v = b.body->GetLinearVelocity();
  b.stepMoves = type == b2_dynamicBody || v.x != 0 || v.y != 0 || b.body->GetAngularVelocity() != 0;
  if (MovesOrIsHeld(b) && !b.inMovingList) {
    b.inMovingList = true;
    movingBodies.push_back(&b);
    movingUnsorted = true;
  }
}

// What puts a body in movingBodies: only ApplyBodySettings changes either.
bool Impl::MovesOrIsHeld(const BodyNode& b) {
  return b.stepMoves || Has(b.constraints, BodyConstraints::FreezePositionX) ||
         Has(b.constraints, BodyConstraints::FreezePositionY);
}

void Impl::ApplyPose(BodyNode& b) {
  const Transform& t = b.object->transform;
  Vec3 p = t.Position();
  Vec3 s3 = t.LossyScale();
  Vec2 s{s3.x, s3.y};
  float angle = t.Rotation() * kDegToRad;
  ChainOf(b).Record(b.object->transform);
  bool rescaled = !(s == b.scale);
  b.scale = s;
  b.position.Set(p.x, p.y);
  b.angle = angle;
  b.body->SetTransform(b.position, angle);
  if (b.body->GetType() == b2_staticBody) {
    // Bodies resting on a moved static object would otherwise sleep through the move.
    for (b2ContactEdge* e = b.body->GetContactList(); e; e = e->next) e->other->SetAwake(true);
  } else {
    b.body->SetAwake(true);
  }
  for (ColliderNode* c : b.colliders) {
    if (!c->inWorld) continue;
    c->xf.Set(b.position, angle);
    if (rescaled)
      Rebuild(*c);
    else
      MoveProxy(*c);
  }
}

void Impl::BuildShapes(ColliderNode& c) {
  ScaledShape g = ScaleShape(c.shape, c.body->scale);
  c.isCircle = c.shape.kind == ColliderShape::Kind::Circle;
  if (c.isCircle) {
    c.circle.m_p = ToB2(g.center);
    c.circle.m_radius = g.radius;
  } else {
    c.box.SetAsBox(g.half.x, g.half.y, ToB2(g.center), 0.0f);
    c.box.m_radius = 0.0f;  // exact: Box2D's skin would make boxes overlap before they touch
  }
}

void Impl::CreateFixture(ColliderNode& c) {
  ScaledShape g = ScaleShape(c.shape, c.body->scale);
  b2FixtureDef def;
  b2PolygonShape box;
  b2CircleShape circle;
  if (c.isCircle) {
    circle.m_p = ToB2(g.center);
    circle.m_radius = std::max(g.radius, kMinFixtureExtent);
    def.shape = &circle;
  } else {
    box.SetAsBox(std::max(g.half.x, kMinFixtureExtent), std::max(g.half.y, kMinFixtureExtent), ToB2(g.center), 0.0f);
    def.shape = &box;
  }
  def.density = kDensity;
  def.friction = kFriction;
  def.userData.pointer = reinterpret_cast<std::uintptr_t>(&c);
  c.fixture = c.body->body->CreateFixture(&def);
}

void Impl::DestroyFixture(ColliderNode& c) {
  if (!c.fixture) return;
  c.body->body->DestroyFixture(c.fixture);
  c.fixture = nullptr;
}

void Impl::Insert(ColliderNode& c) {
  c.trigger = c.collider->IsTrigger();
  c.shape = c.collider->Shape();
  BuildShapes(c);
  c.xf.Set(c.body->position, c.body->angle);
  b2AABB aabb;
  c.Exact()->ComputeAABB(&aabb, c.xf, 0);
  c.proxy = phase.CreateProxy(aabb, &c);
  if (!c.trigger) CreateFixture(c);
  c.inWorld = true;
  Touch(c);
}

void Impl::Remove(ColliderNode& c) {
  while (!c.pairs.empty()) RemovePair(*c.pairs.back());
  phase.DestroyProxy(c.proxy);
  c.proxy = b2BroadPhase::e_nullProxy;
  DestroyFixture(c);
  c.inWorld = false;
}

void Impl::Rebuild(ColliderNode& c) {
  c.trigger = c.collider->IsTrigger();
  c.shape = c.collider->Shape();
  BuildShapes(c);
  DestroyFixture(c);
  if (!c.trigger) CreateFixture(c);
  MoveProxy(c);
}

void Impl::MoveProxy(ColliderNode& c) {
  b2AABB aabb;
  c.Exact()->ComputeAABB(&aabb, c.xf, 0);
  phase.MoveProxy(c.proxy, aabb, b2Vec2(0.0f, 0.0f));
  Touch(c);
}

void Impl::Touch(ColliderNode& c) {
  if (c.touched) return;
  c.touched = true;
  touched.push_back(&c);
}

// ---------------------------------------------------------------- Impl: around the simulation step

// Box2D has no per-axis lock: a frozen axis gets no velocity before the step and its position back
// after it, so the simulation never moves the body along it.
void Impl::PreStep() {
  std::erase_if(movingBodies, [](BodyNode* b) {
    if (MovesOrIsHeld(*b)) return false;
    b->inMovingList = false;
    return true;
  });
  if (movingUnsorted) {
    std::sort(movingBodies.begin(), movingBodies.end(),
              [](const BodyNode* x, const BodyNode* y) { return x->listIndex < y->listIndex; });
    movingUnsorted = false;
  }
  for (BodyNode* b : movingBodies) {
    // The constraints first: they sit in the node, the body's type in Box2D's memory.
    bool fx = Has(b->constraints, BodyConstraints::FreezePositionX);
    bool fy = Has(b->constraints, BodyConstraints::FreezePositionY);
    if (!fx && !fy) continue;
    if (!b->body || b->body->GetType() == b2_staticBody) continue;
    b->stepStart = b->body->GetPosition();
    b2Vec2 v = b->body->GetLinearVelocity();
    if (fx) v.x = 0;
    if (fy) v.y = 0;
    b->body->SetLinearVelocity(v);
  }
}

void Impl::PostStep() {
  for (BodyNode* b : movingBodies) {
    b2Body* body = b->body;
    if (!b->stepMoves || !body || body->GetType() == b2_staticBody) continue;
    b2Vec2 p = body->GetPosition();
    float angle = body->GetAngle();
    bool fx = Has(b->constraints, BodyConstraints::FreezePositionX);
    bool fy = Has(b->constraints, BodyConstraints::FreezePositionY);
    if (fx || fy) {
      b2Vec2 held = p;
      if (fx) held.x = b->stepStart.x;
      if (fy) held.y = b->stepStart.y;
      b2Vec2 v = body->GetLinearVelocity();
      if (fx) v.x = 0;
      if (fy) v.y = 0;
      body->SetLinearVelocity(v);
      if (held.x != p.x || held.y != p.y) {
        body->SetTransform(held, angle);
        p = held;
      }
    }
    if (p.x == b->position.x && p.y == b->position.y && angle == b->angle) continue;
    bool turned = angle != b->angle;
    b->position = p;
    b->angle = angle;
    Transform& t = b->object->transform;
    t.SetPosition({p.x, p.y, t.Position().z});
    if (turned) t.SetRotation(angle * kRadToDeg);
    ChainOf(*b).Record(b->object->transform);
    for (ColliderNode* c : b->colliders) {
      if (!c->inWorld) continue;
      c->xf.Set(p, angle);
      MoveProxy(*c);
    }
  }
}

// Parked nodes are freed only between deliveries, once no list can still point at them.
void Impl::CollectGarbage() {
  if (delivering > 0) return;
  std::erase_if(pendingEnds, [](const Report& r) { return r.done; });
  if (deadPairs.empty() && deadColliders.empty() && deadBodies.empty()) return;
  std::erase_if(touched, [](ColliderNode* c) {
    if (c->collider) return false;
    c->touched = false;
    return true;
  });
  std::erase_if(dirtyBodies, [](BodyNode* b) { return b->dead; });
  std::erase_if(pendingEnds, [](const Report& r) { return !r.a->collider || !r.b->collider; });
  // Dead pairs leave the touching lists before their nodes go back to the pool (the ones that merely
  // stopped touching wait for the next refresh). A pair leaves its list's qualification only by a change
  // that makes the list dirty, so a clean list holds no dead pair.
  if (overlapsDirty) DropLeft(overlapsTouching, overlapsLeft, overlapStays, true);
  if (contactsDirty) DropLeft(contactsTouching, contactsLeft, contactStays, true);
  std::erase_if(freshPairs, [](PairNode* p) { return p->dead; });
  for (auto& p : deadPairs) freePairs.push_back(std::move(p));
  deadPairs.clear();
  deadColliders.clear();
  deadBodies.clear();
}

}  // namespace engine
