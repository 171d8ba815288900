/*
 * Owns the scene objects, components and systems, and drives them through the steps of a frame.
 * New objects enter through Commit, which links them and settles their active state before
 * creation hooks run; a component then waits in the start queue, and its per-frame hooks are held
 * back until it has started. Destroying marks things dead first and frees them later, because the
 * hook lists hold raw pointers that must be dropped before the memory goes. Hooks may change the
 * scene while a list is being walked, so many loops here go by index or over a copy.
 */
#include "engine/core/world.h"

#include <algorithm>

#include "engine/core/log.h"

namespace engine {
namespace {
World* gCurrent = nullptr;
}

World::World() { gCurrent = this; }

World::~World() {
  routines.StopAll();
  // Systems may hold pointers into components; they go after the objects' hooks but before memory.
  for (Transform* root : std::vector<Transform*>(roots)) DestroyNow(root->Object());
  PurgeDestroyed();
  // A system made inside another's constructor is what that one builds on: it goes after it.
  while (!systems.empty()) {
    // Held in a local until the end of the loop body, so the system is out of all three containers
    // by the time its destructor runs.
    std::unique_ptr<System> last = std::move(systems.back());
    systems.pop_back();
    std::erase(orderedSystems, last.get());
    std::erase_if(systemIndex, [&](const auto& entry) { return entry.second == last.get(); });
  }
  // If a newer world has become current meanwhile, it stays so.
  if (gCurrent == this) gCurrent = nullptr;
}

World* World::Current() { return gCurrent; }

void World::AddSystem(std::type_index type, std::unique_ptr<System> system) {
  System* s = system.get();
  systemIndex.emplace(type, s);
  systems.push_back(std::move(system));
  // upper_bound lands after systems of equal order, which keeps them in the order they were made:
  // a new 300 added to 200, 300, 900 goes between 300 and 900.
  auto at = std::upper_bound(orderedSystems.begin(), orderedSystems.end(), s, [](System* a, System* b) {
    return static_cast<int>(a->Order()) < static_cast<int>(b->Order());
  });
  orderedSystems.insert(at, s);
}

// A system made during a walk (a click handler that builds a scene object) joins at its place: if that
// is after the system running now, it runs in this step already, otherwise from the next step on.
template <class F>
void World::EachSystem(F&& fn) {
  for (std::size_t i = 0; i < orderedSystems.size(); ++i) {
    System* s = orderedSystems[i];
    fn(*s);
    // An insertion ahead of the running system shifts it along. If it ran at index 2 and now sits
    // at 3, the walk goes on from 4; without this it would run a second time in the same step.
    if (orderedSystems[i] != s)
      i = static_cast<std::size_t>(std::find(orderedSystems.begin(), orderedSystems.end(), s) - orderedSystems.begin());
  }
}

// ---------------------------------------------------------------- objects

std::unique_ptr<SceneObject> World::NewStagedObject(std::string name) {
  auto object = std::make_unique<SceneObject>(*this, std::move(name));
  object->id = nextObjectId++;
  return object;
}

// Takes the same path as a loaded scene, with one staged object. Under an inactive parent the
// object is linked in but stays uncreated until it is activated.
SceneObject& World::CreateObject(std::string name, Transform* parent) {
  StagedScene staged;
  staged.objects.push_back(NewStagedObject(std::move(name)));
  staged.roots.push_back(&staged.objects.back()->transform);
  return *Commit(std::move(staged), parent);
}

// Takes over the staged objects and returns the first root, or null when there are none. Roots go
// to the end of the parent's children, or of the top-level list without a parent.
SceneObject* World::Commit(StagedScene&& staged, Transform* parent) {
  if (staged.roots.empty()) return nullptr;
  SceneObject* first = &staged.roots.front()->Object();
  for (auto& o : staged.objects) o->inWorld = true;
  for (auto& o : staged.objects) objects.push_back(std::move(o));
  std::vector<SceneObject*> none;
  for (Transform* root : staged.roots) {
    root->parent = nullptr;
    if (parent) {
      root->parent = parent;
      parent->children.push_back(root);
    } else {
      roots.push_back(root);
    }
  }
  hierarchyChanged = true;
  ++structureVersion;
  // Every object's active state is known before any hook runs, so a creation hook sees the whole scene.
  for (Transform* root : staged.roots) {
    bool parentActive = root->parent ? root->parent->Object().ActiveInHierarchy() : true;
    SceneObject& o = root->Object();
    std::vector<SceneObject*> subtree;
    CollectSubtree(o, subtree);
    // A parent comes before its children in the subtree list, so its state is already worked out
    // when a child reads it.
    for (SceneObject* s : subtree) {
      const Transform* p = s->transform.parent;
      bool pa = (s == &o) ? parentActive : p->Object().activeInHierarchy;
      s->activeInHierarchy = s->activeSelf && pa;
    }
  }
  for (Transform* root : staged.roots) {
    // Collected again for each root, because hooks run for an earlier root may have changed the
    // hierarchy. The active and destroyed flags are checked just before each object's creation for
    // the same reason.
    std::vector<SceneObject*> subtree;
    CollectSubtree(root->Object(), subtree);
    for (SceneObject* s : subtree)
      if (s->activeInHierarchy && !s->destroyed) RunCreation(*s);
  }
  return first;
}

void World::CollectSubtree(SceneObject& object, std::vector<SceneObject*>& out) {
  out.push_back(&object);
  for (size_t i = 0; i < object.transform.children.size(); ++i)
    CollectSubtree(object.transform.children[i]->Object(), out);
}

// Puts the component in one list per hook bit it has set. Callers set `created` just before, and
// that flag keeps a component from being listed twice.
void World::Register(Component& c) {
  if (c.hooks & hook::Update) updateList.push_back(&c);
  if (c.hooks & hook::LateUpdate) lateUpdateList.push_back(&c);
  if (c.hooks & hook::FixedUpdate) fixedList.push_back(&c);
  if (c.hooks & hook::ApplicationPause) pauseList.push_back(&c);
}

// Creation, then enabling, per component in the authored order; an object that is deactivated by an
// earlier hook stops receiving them.
void World::RunCreation(SceneObject& object) {
  // A later activation of an object that was created before: its enabled components get OnEnable
  // again, while OnCreate runs just for those not yet created.
  if (object.created) {
    for (size_t i = 0; i < object.components.size() && object.activeInHierarchy; ++i) {
      Component& c = *object.components[i];
      if (c.destroyed) continue;
      if (!c.created) {  // added while the object was inactive: created at this activation
        c.created = true;
        Register(c);
        c.OnCreate();
      }
      if (c.enabled && object.activeInHierarchy && !c.destroyed) Enable(c);
    }
    return;
  }
  // Set before the loop, so a component attached by one of these hooks takes the single-component
  // path in OnComponentAttached instead of starting this walk again.
  object.created = true;
  for (size_t i = 0; i < object.components.size() && object.activeInHierarchy; ++i) {
    Component& c = *object.components[i];
    // A component that an earlier hook attached has already been created and enabled on its own,
    // so it is passed over here.
    if (c.created || c.destroyed) continue;
    c.created = true;
    Register(c);
    c.OnCreate();
    if (c.enabled && object.activeInHierarchy && !c.destroyed) Enable(c);
  }
}

void World::Enable(Component& c) {
  c.OnEnable();
  // OnStart runs once in a component's life. The queued flag keeps a component that is disabled
  // and enabled again before its start from entering the queue twice.
  if (!c.started && !c.startQueued) {
    c.startQueued = true;
    startQueue.push_back(&c);
  }
}

void World::Disable(Component& c) { c.OnDisable(); }

void World::OnComponentAttached(SceneObject& object, Component& c) {
  ++structureVersion;
  if (!object.activeInHierarchy) return;
  if (!object.created) {
    RunCreation(object);
    return;
  }
  c.created = true;
  Register(c);
  c.OnCreate();
  if (c.enabled && object.activeInHierarchy && !c.destroyed) Enable(c);
}

void World::OnComponentEnabledChanged(Component& c) {
  ++structureVersion;
  // Nothing to call yet for a component that isn't created or whose object is inactive: the
  // enabled flag is read when the object is next activated.
  if (!c.created || c.destroyed || !c.owner->activeInHierarchy) return;
  if (c.enabled)
    Enable(c);
  else
    Disable(c);
}

// Works from the top down, so an object's own hooks run before those of its children. Objects that
// went inactive are gathered for the caller, which then stops their routines in one call.
void World::RefreshActive(SceneObject& o, bool parentActive, std::vector<SceneObject*>& deactivated) {
  bool now = o.activeSelf && parentActive;
  if (now == o.activeInHierarchy) return;  // the subtree below keeps its state too
  o.activeInHierarchy = now;
  if (now) {
    RunCreation(o);
  } else {
    for (auto& c : o.components)
      if (c->created && c->enabled && !c->destroyed) Disable(*c);
    deactivated.push_back(&o);
  }
  for (size_t i = 0; i < o.transform.children.size(); ++i)
    RefreshActive(o.transform.children[i]->Object(), o.activeInHierarchy, deactivated);
}

void World::OnActiveChanged(SceneObject& object) {
  ++structureVersion;
  const Transform* p = object.transform.parent;
  std::vector<SceneObject*> deactivated;
  RefreshActive(object, p ? p->Object().activeInHierarchy : true, deactivated);
  if (!deactivated.empty()) routines.StopInactiveOwners();
}

// Moves the link between lists without touching the pose, which SetParent corrects afterwards. A
// staged object without a parent is in neither list, so the root list is left alone for it. For an
// object in the world the active state is worked out anew: an active object moved under an
// inactive parent gets its disable hooks.
void World::Reparent(Transform& child, Transform* newParent) {
  auto& oldList = child.parent ? child.parent->children : roots;
  if (child.Object().inWorld || child.parent) {
    auto it = std::find(oldList.begin(), oldList.end(), &child);
    if (it != oldList.end()) oldList.erase(it);
  }
  child.parent = newParent;
  hierarchyChanged = true;
  ++structureVersion;
  if (newParent)
    newParent->children.push_back(&child);
  else if (child.Object().inWorld)
    roots.push_back(&child);
  if (child.Object().inWorld) OnActiveChanged(child.Object());
}

// Only queues: hooks and drawing still see the object until RunDestroys at the end of the frame.
// The flag makes a second call harmless.
void World::Destroy(SceneObject& object) {
  if (object.destroyQueued || object.destroyed) return;
  object.destroyQueued = true;
  destroyQueue.push_back(&object);
}

void World::Destroy(Component& component) {
  if (component.destroyQueued || component.destroyed) return;
  component.destroyQueued = true;
  componentDestroyQueue.push_back(&component);
}

void World::MarkPersistent(SceneObject& object) {
  // Only a top-level object can outlive its scene; a child is lifted out of its parent first.
  if (object.transform.parent) object.transform.SetParent(nullptr, true);
  object.persistent = true;
}

// Works in two passes: the whole subtree is disabled before the first OnDestroy, so disable hooks
// don't meet half-destroyed relatives. Memory stays in place until PurgeDestroyed, which keeps
// pointers held by running loops readable.
void World::DestroyNow(SceneObject& object) {
  if (object.destroyed) return;
  std::vector<SceneObject*> subtree;
  CollectSubtree(object, subtree);
  for (SceneObject* o : subtree) {
    if (o->activeInHierarchy) {
      for (auto& c : o->components)
        if (c->created && c->enabled && !c->destroyed) Disable(*c);
    }
    // Must be cleared before StopInactiveOwners below, which goes by the active state.
    o->activeInHierarchy = false;
  }
  routines.StopInactiveOwners();
  for (SceneObject* o : subtree) {
    for (auto& c : o->components) {
      if (c->destroyed) continue;
      if (c->created) c->OnDestroy();
      c->destroyed = true;
      c->life->alive = false;
    }
    o->ComponentsChanged();
    o->destroyed = true;
    o->life->alive = false;
  }
  // Detach the top of the subtree; the rest goes with it. Top-level objects leave the roots list in
  // one pass when the destroyed are purged, so unloading a scene stays linear.
  Transform& top = object.transform;
  if (top.parent) {
    auto& list = top.parent->children;
    list.erase(std::remove(list.begin(), list.end(), &top), list.end());
  } else {
    rootsDirty = true;
  }
  top.parent = nullptr;
  hierarchyChanged = true;
  ++structureVersion;
  hookListsDirty = true;
  objectsDirty = true;
}

// The order matters: the hook lists and the roots are filtered by reading flags of the objects and
// components, so both must be done before the objects are freed.
void World::PurgeDestroyed() {
  CompactHookLists();
  if (rootsDirty) {
    std::erase_if(roots, [](Transform* t) { return t->Object().destroyed; });
    rootsDirty = false;
  }
  if (!objectsDirty) return;
  std::erase_if(objects, [](const std::unique_ptr<SceneObject>& o) { return o->destroyed; });
  objectsDirty = false;
}

void World::CompactHookLists() {
  if (!hookListsDirty) return;
  auto dead = [](Component* c) { return c->destroyed; };
  std::erase_if(updateList, dead);
  std::erase_if(lateUpdateList, dead);
  std::erase_if(fixedList, dead);
  std::erase_if(pauseList, dead);
  std::erase_if(startQueue, dead);
  hookListsDirty = false;
}

void World::RunDestroys() {
  // Destroy hooks may destroy more: loop until both queues are empty.
  while (!destroyQueue.empty() || !componentDestroyQueue.empty()) {
    // Swapped out so that hooks queue into an empty list; what they add is handled in the next
    // round of the outer loop.
    std::vector<Component*> comps;
    comps.swap(componentDestroyQueue);
    for (Component* c : comps) {
      if (c->destroyed) continue;
      if (c->created && c->enabled && c->owner->activeInHierarchy) Disable(*c);
      routines.StopOwnedBy(*c);
      if (c->created) c->OnDestroy();
      c->destroyed = true;
      c->life->alive = false;
      c->owner->ComponentsChanged();
      hookListsDirty = true;
      ++structureVersion;
    }
    if (!comps.empty()) {
      // Raw pointers leave the hook lists and the start queue here, ahead of the erase below that
      // frees the components.
      CompactHookLists();
      // The owners are read before any component is freed: two components of one object destroyed in
      // the same frame both go with the first erase.
      std::vector<SceneObject*> owners;
      for (Component* c : comps)
        if (!c->owner->destroyed) owners.push_back(c->owner);  // else it goes with its object
      // Owners A, B, A sort to A, A, B and shrink to A, B, so each is swept once.
      std::sort(owners.begin(), owners.end());
      owners.erase(std::unique(owners.begin(), owners.end()), owners.end());
      for (SceneObject* owner : owners) {
        std::erase_if(owner->components, [](const std::unique_ptr<Component>& x) { return x->destroyed; });
        owner->ComponentsChanged();
      }
    }
    std::vector<SceneObject*> objs;
    objs.swap(destroyQueue);
    // When a parent and its child are both queued, destroying the parent marks the child too, and
    // the child's own entry is then skipped.
    for (SceneObject* o : objs)
      if (!o->destroyed) DestroyNow(*o);
  }
  PurgeDestroyed();
}

SceneObject* World::FindWithTag(std::string_view tag) const {
  SceneObject* found = nullptr;
  ForEachObject([&](SceneObject& o) {
    if (!found && o.activeInHierarchy && o.tag == tag) found = &o;
  });
  return found;
}

std::vector<SceneObject*> World::FindAllWithTag(std::string_view tag) const {
  std::vector<SceneObject*> out;
  ForEachObject([&](SceneObject& o) {
    if (o.activeInHierarchy && o.tag == tag) out.push_back(&o);
  });
  return out;
}

// Prefers the first active match in hierarchy order and falls back to the first inactive one,
// whereas the tag searches ignore inactive objects.
SceneObject* World::Find(std::string_view name) const {
  SceneObject* active = nullptr;
  SceneObject* any = nullptr;
  ForEachObject([&](SceneObject& o) {
    if (o.name != name) return;
    if (!active && o.activeInHierarchy) active = &o;
    if (!any) any = &o;
  });
  return active ? active : any;
}

// Numbers objects depth first: roots A and B, with C under A, give A 0, C 1, B 2. Pushing in
// reverse makes the stack pop siblings in their listed order. The work is skipped until a link
// changes.
void World::RefreshHierarchyOrder() {
  if (!hierarchyChanged) return;
  hierarchyChanged = false;
  int next = 0;
  std::vector<Transform*> stack(roots.rbegin(), roots.rend());
  while (!stack.empty()) {
    Transform* t = stack.back();
    stack.pop_back();
    t->Object().hierarchyOrder = next++;
    for (auto it = t->children.rbegin(); it != t->children.rend(); ++it) stack.push_back(*it);
  }
}

void World::ForEachObject(const std::function<void(SceneObject&)>& fn) const {
  std::vector<Transform*> stack(roots.rbegin(), roots.rend());
  while (!stack.empty()) {
    Transform* t = stack.back();
    stack.pop_back();
    // A destroyed top-level object stays in the roots until the purge, so it is passed over here
    // along with its whole subtree.
    if (t->Object().destroyed) continue;
    fn(t->Object());
    // Read after the callback, so children it adds to this object are visited in the same walk.
    for (auto it = t->children.rbegin(); it != t->children.rend(); ++it) stack.push_back(*it);
  }
}

// ---------------------------------------------------------------- scenes

void World::LoadScene(std::string name) { pendingScene = std::move(name); }

// Returns an empty string on success. The new scene is staged while the old one still stands, so
// when the loader reports an error the old objects remain. Top-level objects marked persistent
// survive the change with their children.
std::string World::LoadSceneNow(const std::string& name) {
  if (!sceneLoader) return "no scene loader is set";
  StagedScene staged;
  std::string error = sceneLoader(*this, name, staged);
  if (!error.empty()) return error;  // the staged objects go without a single hook having run
  for (Transform* root : std::vector<Transform*>(roots))
    if (!root->Object().persistent) DestroyNow(root->Object());
  PurgeDestroyed();
  // Set before Commit, so creation hooks already read the new scene's name.
  activeScene = name;
  Commit(std::move(staged));
  sceneLoaded.Invoke(name);
  return {};
}

void World::CarryOutSceneLoad() {
  std::string name;
  // Emptied before the load, so a hook that asks for another scene during it leaves a request for
  // the next frame.
  name.swap(pendingScene);
  std::string error = LoadSceneNow(name);
  if (!error.empty()) {
    Log::Error(error);
    sceneLoadFailed.Invoke(error);
  }
}

// ---------------------------------------------------------------- frame

void World::SetApplicationPaused(bool paused, PauseSource source) {
  // Each source holds its own bit, and hooks hear just of changes to the combined state. With two
  // sources paused, lifting the first sends nothing; lifting the second sends the resume.
  const bool was = IsApplicationPaused();
  const auto bit = static_cast<std::uint32_t>(source);
  pauseSources = paused ? (pauseSources | bit) : (pauseSources & ~bit);
  if (IsApplicationPaused() != was) DispatchApplicationPause(!was);
}

void World::DispatchApplicationPause(bool paused) {
  for (size_t i = 0; i < pauseList.size(); ++i) {
    Component* c = pauseList[i];
    if (!c->destroyed && c->owner->activeInHierarchy) c->OnApplicationPause(paused);
  }
  EachSystem([&](System& s) { s.OnApplicationPause(paused); });
  applicationPause.Invoke(paused);
}

void World::Frame(double realDeltaSeconds) {
  // While paused the clock stands still, and a pending scene load and queued destroys wait for the
  // first frame after the resume.
  if (IsApplicationPaused()) {
    EachSystem([&](System& s) { s.PausedFrame(static_cast<float>(realDeltaSeconds)); });
    return;
  }
  // 1. scene load
  if (!pendingScene.empty()) CarryOutSceneLoad();

  // 2. time
  double unscaled = std::min(realDeltaSeconds, static_cast<double>(time.maximumDeltaTime));
  if (unscaled < 0) unscaled = 0;
  // Capped first, then scaled: a real 0.5 s becomes 1/3 s, and at time scale 2 the clock moves 2/3
  // s.
  double scaled = unscaled * time.timeScale;
  time.unscaledDeltaTime = static_cast<float>(unscaled);
  time.unscaledTime += unscaled;
  time.time += scaled;
  ++time.frameCount;
  routines.SetNow(time.time, time.frameCount);

  // 3. pointer
  input.BeginFrame();
  EachSystem([&](System& s) { s.BeginFrame(); });

  // 4. fixed steps
  fixedAccumulator += scaled;
  const double step = time.fixedDeltaTime;
  // A scaled frame of 0.05 s with a step of 0.02 runs two steps and carries about 0.01 over. The
  // small tolerance keeps rounding from pushing a due step to the next frame, and a step of zero
  // or less runs none instead of looping forever.
  while (step > 0 && fixedAccumulator + 1e-9 >= step) {
    fixedAccumulator -= step;
    time.fixedTime += step;
    // Fixed hooks read the step length from deltaTime; the frame's own value is put back after the
    // loop.
    time.deltaTime = time.fixedDeltaTime;
    time.inFixedStep = true;
    // The count is taken up front, so components registered by a hook in this pass are not reached
    // until the next one.
    const size_t n = fixedList.size();
    for (size_t i = 0; i < n; ++i) {
      Component* c = fixedList[i];
      if (c->started && c->enabled && !c->destroyed && c->owner->activeInHierarchy) c->OnFixedUpdate();
    }
    EachSystem([&](System& s) { s.FixedStep(time.fixedDeltaTime); });
    time.inFixedStep = false;
  }
  time.deltaTime = static_cast<float>(scaled);

  // 5. before-first-frame hooks (a hook may add components: they join this pass)
  for (size_t i = 0; i < startQueue.size(); ++i) {
    Component* c = startQueue[i];
    // Cleared before the checks: a component that is disabled or inactive now drops out of the
    // queue, and Enable can queue it again later.
    c->startQueued = false;
    if (c->destroyed || c->started || !c->enabled || !c->owner->activeInHierarchy) continue;
    c->started = true;
    c->OnStart();
  }
  std::erase_if(startQueue, [](Component* c) { return !c->startQueued; });

  // 6. per-frame hooks; components added during the pass wait for their before-first-frame hook
  {
    const size_t n = updateList.size();
    for (size_t i = 0; i < n; ++i) {
      Component* c = updateList[i];
      if (c->started && c->enabled && !c->destroyed && c->owner->activeInHierarchy) c->OnUpdate();
    }
  }

  // 7. timed sequences, then tweens
  routines.ResumeDue(time.time, time.frameCount);
  EachSystem([&](System& s) { s.AfterRoutines(time.deltaTime); });

  // 8. animation
  EachSystem([&](System& s) { s.Animate(time.deltaTime); });

  // 9. late per-frame hooks
  {
    const size_t n = lateUpdateList.size();
    for (size_t i = 0; i < n; ++i) {
      Component* c = lateUpdateList[i];
      // A component added during the per-frame hooks is already in this list, but it hasn't
      // started, so its first late hook comes after OnStart in a following frame.
      if (c->started && c->enabled && !c->destroyed && c->owner->activeInHierarchy) c->OnLateUpdate();
    }
  }

  // 10. drawing
  EachSystem([&](System& s) { s.Draw(); });

  // 11. deferred destroys
  RunDestroys();
  // Runs after the purge, so objects destroyed this frame are already freed and raw pointers to
  // them must not be followed here.
  EachSystem([&](System& s) { s.EndFrame(); });
}

}  // namespace engine
