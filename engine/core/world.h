// The world: every loaded scene object, the frame loop, time, timed sequences, scene loading and the
// engine's systems. One frame runs, in this order:
//   1. a scene load requested during the previous frame is carried out;
//   2. time advances (real or fixed step, capped at maximumDeltaTime, times timeScale);
//   3. the pointer state for the frame is read;
//   4. as many fixed steps as the scaled time allows: fixed-step hooks, then systems (physics);
//   5. before-first-frame hooks;  6. per-frame hooks;
//   7. timed sequences that are due, then tweens;  8. animation;  9. late per-frame hooks;
//   10. drawing;  11. deferred destroys.
// Within each step the engine's systems run in their SystemOrder (system.h): the ad stand-ins, the
// screen-space layer, physics, tweens, animation, particles, audio, drawing.
// Structural changes (destroy, scene loads) wait for their fixed point in that order, so nothing that
// walks the tree ever meets a half-removed object.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/random.h"
#include "engine/core/routine.h"
#include "engine/core/scene_object.h"
#include "engine/core/system.h"
#include "engine/core/time.h"
#include "engine/input/pointer.h"

namespace engine {

// What a scene loader hands back: the new scene's top-level objects, built but not yet in the world.
struct StagedScene {
  std::vector<std::unique_ptr<SceneObject>> objects;  // every object, any order
  std::vector<Transform*> roots;                       // top level, in file order
};

// Builds the scene known by `name`; returns an error message (empty on success).
using SceneLoaderFn = std::function<std::string(World&, const std::string& name, StagedScene& out)>;

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The world of the running game, for plain service objects that have no scene object to ask.
  static World* Current();

  // --- objects ---
  // Made at once, at the top level (or under `parent`), active; its hooks run as components are added.
  SceneObject& CreateObject(std::string name, Transform* parent = nullptr);
  // For loaders: an object that is not yet part of the world (no hooks run until it is committed).
  std::unique_ptr<SceneObject> NewStagedObject(std::string name);
  // Puts staged objects into the world under `parent` (null: top level) and runs their creation hooks.
  // Returns the first root.
  SceneObject* Commit(StagedScene&& staged, Transform* parent = nullptr);

  void Destroy(SceneObject& object);  // at the end of the frame, with its children
  void Destroy(Component& component);
  void MarkPersistent(SceneObject& object);

  const std::vector<Transform*>& Roots() const { return roots; }
  SceneObject* FindWithTag(std::string_view tag) const;
  std::vector<SceneObject*> FindAllWithTag(std::string_view tag) const;
  SceneObject* Find(std::string_view name) const;  // by name, active objects first
  // Every object in the world, depth first in hierarchy order.
  void ForEachObject(const std::function<void(SceneObject&)>& fn) const;
  int ObjectCount() const { return static_cast<int>(objects.size()); }
  // Numbers every object in depth-first hierarchy order, when the hierarchy changed since last time.
  void RefreshHierarchyOrder();
  void MarkHierarchyChanged() { hierarchyChanged = true; }
  // Grows on every change of the scene's structure: objects made or destroyed, re-parented, renamed,
  // activated or deactivated, components added, enabled, disabled or removed. Caches of what lies
  // where (interface layout, animation targets) compare it instead of walking the scene every frame.
  std::uint64_t StructureVersion() const { return structureVersion; }
  void MarkStructureChanged() { ++structureVersion; }

  // --- scenes ---
  void SetSceneLoader(SceneLoaderFn loader) { sceneLoader = std::move(loader); }
  void LoadScene(std::string name);  // carried out at the start of the next frame
  // Loads at once (for start-up and tests); returns the loader's error, empty on success. Not from
  // inside a hook: it destroys the scene the calling component belongs to. Hooks use LoadScene.
  std::string LoadSceneNow(const std::string& name);
  const std::string& ActiveSceneName() const { return activeScene; }
  bool HasPendingSceneLoad() const { return !pendingScene.empty(); }
  // Raised when a requested load fails (the old scene stays); the command line exits on it.
  Event<const std::string&> sceneLoadFailed;
  Event<const std::string&> sceneLoaded;

  // --- frame ---
  void Frame(double realDeltaSeconds);
  Time& GetTime() { return time; }
  const Time& GetTime() const { return time; }
  Random& GetRandom() { return random; }
  PointerInput& Input() { return input; }
  RoutineScheduler& Routines() { return routines; }

  // Asks the application to end after this frame (headless runs without a time limit end here).
  void RequestQuit() { quitRequested = true; }
  bool IsQuitRequested() const { return quitRequested; }

  // Application pause: no frames run while paused (no hooks, the clock stands still). Several things
  // can hold the game paused at once (the window minimised, a script's background event, a full-screen
  // ad covering it); the game is paused while any of them holds it, and the notification is raised only
  // when the whole state changes.
  enum class PauseSource : std::uint32_t { System = 1, Overlay = 2 };
  void SetApplicationPaused(bool paused, PauseSource source = PauseSource::System);
  bool IsApplicationPaused() const { return pauseSources != 0; }
  bool IsPausedBy(PauseSource source) const { return (pauseSources & static_cast<std::uint32_t>(source)) != 0; }
  Event<bool> applicationPause;

  // The world's system of type S, made on first use. Systems run in their SystemOrder (see system.h),
  // not in the order they were made.
  template <class S>
  S& GetSystem() {
    auto it = systemIndex.find(typeid(S));
    if (it != systemIndex.end()) return static_cast<S&>(*it->second);
    // Made before it is indexed: its constructor may ask for the systems it builds on.
    auto made = std::make_unique<S>(*this);
    S& ref = *made;
    AddSystem(typeid(S), std::move(made));
    return ref;
  }
  template <class S>
  S* FindSystem() const {
    auto it = systemIndex.find(typeid(S));
    return it == systemIndex.end() ? nullptr : static_cast<S*>(it->second);
  }
  // The systems in the order they run.
  const std::vector<System*>& Systems() const { return orderedSystems; }

  // --- used by SceneObject, Component and Transform ---
  void Reparent(Transform& child, Transform* newParent);
  void OnActiveChanged(SceneObject& object);
  void OnComponentAttached(SceneObject& object, Component& component);
  void OnComponentEnabledChanged(Component& component);

 private:
  void RefreshActive(SceneObject& object, bool parentActive, std::vector<SceneObject*>& deactivated);
  void RunCreation(SceneObject& object);
  void Enable(Component& c);
  void Disable(Component& c);
  void Register(Component& c);
  void CarryOutSceneLoad();
  void RunDestroys();
  void DestroyNow(SceneObject& object);
  void CollectSubtree(SceneObject& object, std::vector<SceneObject*>& out);
  void CompactHookLists();
  void PurgeDestroyed();
  void DispatchApplicationPause(bool paused);
  void AddSystem(std::type_index type, std::unique_ptr<System> system);
  template <class F>
  void EachSystem(F&& fn);

  std::vector<std::unique_ptr<SceneObject>> objects;
  std::vector<Transform*> roots;
  std::vector<Component*> updateList, lateUpdateList, fixedList, pauseList, startQueue;
  std::vector<SceneObject*> destroyQueue;
  std::vector<Component*> componentDestroyQueue;
  bool hookListsDirty = false;
  bool objectsDirty = false;
  bool rootsDirty = false;
  bool hierarchyChanged = true;
  std::uint64_t structureVersion = 0;

  std::vector<std::unique_ptr<System>> systems;  // in the order they were made (destroyed in reverse)
  std::vector<System*> orderedSystems;            // in their SystemOrder
  std::unordered_map<std::type_index, System*> systemIndex;

  SceneLoaderFn sceneLoader;
  std::string pendingScene;
  std::string activeScene;

  Time time;
  double fixedAccumulator = 0;
  Random random;
  PointerInput input;
  RoutineScheduler routines;
  std::uint32_t pauseSources = 0;
  bool quitRequested = false;
  std::uint64_t nextObjectId = 1;  // SceneObject::Id
};

}  // namespace engine
