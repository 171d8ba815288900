// A node of the scene graph: name, tag, layer, active flag, one transform and an ordered list of
// components (the authored order is the dispatch order). The World owns every object; code keeps
// Ref<SceneObject> handles.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/transform.h"

namespace engine {

class World;

class SceneObject {
 public:
  SceneObject(World& world, std::string name);
  ~SceneObject();
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;

  Transform transform{*this};

  // A number no other object of this world gets, in creation order: tells same-named objects apart in
  // the dump.
  std::uint64_t Id() const { return id; }
  const std::string& Name() const { return name; }
  void SetName(std::string newName);
  // Moves whenever the name changes, so a per-frame hook that keeps a name right can skip the compare.
  std::uint32_t NameVersion() const { return nameVersion; }
  const std::string& Tag() const { return tag; }
  void SetTag(std::string newTag) { tag = std::move(newTag); }
  int Layer() const { return layer; }
  void SetLayer(int newLayer);

  bool ActiveSelf() const { return activeSelf; }
  bool ActiveInHierarchy() const { return activeInHierarchy; }
  void SetActive(bool active);

  bool IsPersistent() const { return persistent; }
  bool IsInWorld() const { return inWorld; }
  bool IsDestroyQueued() const { return destroyQueued; }
  // Position in a depth-first walk of the whole hierarchy (ties of draw order are broken by it).
  int HierarchyOrder() const;
  World& GetWorld() const { return *world; }
  const LifeTokenPtr& Life() const { return life; }
  // "Room/Box/0": names from the top level down.
  std::string Path() const;

  const std::vector<std::unique_ptr<Component>>& Components() const { return components; }
  // Changes whenever a component is added or destroyed, so lists built from Components() can tell
  // they are stale.
  std::uint64_t ComponentsVersion() const { return componentsVersion; }
  // Moves whenever any object's ComponentsVersion or layer does: a list built from many objects'
  // components and layers can tell with one compare that none of them changed.
  static std::uint64_t ComponentsEpoch() { return componentsEpoch; }

  // A final type is matched by its type key alone (components read one another on every step); other
  // types, and components attached without a key, by dynamic_cast.
  template <class T>
  T* GetComponent() const {
    if constexpr (std::is_final_v<T>) {
      // The keys are compared inline; a component without a key sends the search out of line, so a
      // caller on the hot path keeps its registers.
      T* found;
      return GetKeyedComponent(found) ? found : GetComponentFrom<T>(0);
    } else {
      return GetComponentFrom<T>(0);
    }
  }
  // For a caller on a hot path that sends the rare case out of line itself: the first live T by its type
  // key alone in `found` (null when there is none), or false when a component without a key comes
  // first (then only GetComponent<T>() knows).
  template <class T>
    requires std::is_final_v<T>
  bool GetKeyedComponent(T*& found) const {
    for (const auto& slot : components) {
      Component* c = slot.get();
      if (c->TypeKey() == TypeKeyOf<std::remove_const_t<T>>()) {
        if (!c->IsDestroyed()) return found = static_cast<T*>(c), true;
      } else if (!c->TypeKey()) {
        return false;
      }
    }
    found = nullptr;
    return true;
  }
  // The first live component from `first` on that is a T, by key where it has one, else by dynamic_cast.
  template <class T>
  [[gnu::noinline]] T* GetComponentFrom(std::size_t first) const {
    for (std::size_t i = first; i < components.size(); ++i) {
      Component* c = components[i].get();
      if (c->IsDestroyed()) continue;
      if constexpr (std::is_final_v<T>) {
        if (c->TypeKey() == TypeKeyOf<std::remove_const_t<T>>()) return static_cast<T*>(c);
        if (c->TypeKey()) continue;
      }
      if (auto* t = dynamic_cast<T*>(c)) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components)
      if (!c->IsDestroyed())
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  // Depth first, this object first; inactive objects only when asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy && inWorld) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* child : transform.Children())
      if (T* t = child->Object().GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const Transform* t = &transform; t; t = t->Parent())
      if (T* c = t->Object().GetComponent<T>()) return c;
    return nullptr;
  }

  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *component;
    Attach(std::move(component), HookMaskOf<T>(), TypeKeyOf<T>());
    return ref;
  }
  // For the scene loader and other type-erased creators: the mask and the type key come from the type
  // registry (`typeKey` is TypeKeyOf<exact type>, or null when the creator does not know it).
  Component& Attach(std::unique_ptr<Component> component, std::uint32_t hookMask, const void* typeKey = nullptr);
  // For a component whose settings leave its overlap and contact hooks nothing to do: the engine stops
  // calling them (their reports cost nothing then). Lists built from the hook masks see it as a change of
  // components.
  void StopReports(Component& c);
  // For a component whose stay hooks ignore the objects of some layers: the engine stops calling them for
  // stays with those (such a stay costs nothing then); begins and ends still come from every layer. Lists
  // built from the hook masks see it as a change of components.
  void HearStaysFrom(Component& c, std::uint32_t layers);
  // For a component whose stay hooks, once they have heard one stay of an overlap, answer the same way
  // until `changes` moves or a component comes or goes anywhere (ComponentsEpoch). The engine calls them
  // for one stay of each overlap (at the step after its begin, or soon after), again for one stay of each
  // of the object's other overlaps with a collider after its overlap with that collider ended (an object
  // of several colliders: the end may undo what the others' stays did), and otherwise may leave out
  // their stays while neither has happened since the last step whose stays all went out (a step that
  // delivers some of them pair by pair, or in which either moves, is not such a step). Begins and ends
  // come as always. Not for a component whose end with one collider undoes what stays with another did.
  // `changes` lives as long as the process (the engine keeps its address and reads it every step); a
  // process has at most kMostStayGates such counters. Lists built from the hook masks see it as a change
  // of components.
  void HearStaysOnChangeOf(Component& c, const std::uint64_t& changes);
  // For a component whose stay hooks answer each overlap the same way from its first stay on, whatever
  // else changes but its components: HearStaysOnChangeOf with a counter that never moves.
  void HearOneStayOfEachOverlap(Component& c) { HearStaysOnChangeOf(c, kNeverChanges); }
  // The counter of stay gate `gate` (1 up to the counters handed to HearStaysOnChangeOf so far).
  static const std::uint64_t& StayGateCounter(std::uint8_t gate) { return *stayGates[gate - 1]; }
  static std::size_t StayGateCount() { return stayGates.size(); }
  // Whether gate `gate` is the one of HearOneStayOfEachOverlap, whose counter never moves.
  static bool StayGateNeverMoves(std::uint8_t gate) { return stayGates[gate - 1] == &kNeverChanges; }
  static constexpr std::size_t kMostStayGates = 63;  // gates 1-63: the delivery keeps them in one bit mask

 private:
  friend class World;
  friend class Component;
  World* world;
  std::string name;
  std::uint64_t id = 0;
  std::string tag;
  bool activeSelf = true;
  bool activeInHierarchy = false;  // true only once in the world
  bool created = false;
  bool inWorld = false;
  bool persistent = false;
  bool destroyQueued = false;
  bool destroyed = false;
  int hierarchyOrder = 0;
  LifeTokenPtr life = std::make_shared<LifeToken>();
  std::vector<std::unique_ptr<Component>> components;
  int layer = 0;  // beside the component list: a stay hook reads both of the other object
  std::uint64_t componentsVersion = 0;
  std::uint32_t nameVersion = 0;
  static inline std::uint64_t componentsEpoch = 0;
  static inline std::vector<const std::uint64_t*> stayGates;
  static constexpr std::uint64_t kNeverChanges = 0;
  void ComponentsChanged() {
    ++componentsVersion;
    ++componentsEpoch;
  }
};

template <class T>
T* Component::GetComponent() const {
  return owner->GetComponent<T>();
}

}  // namespace engine
