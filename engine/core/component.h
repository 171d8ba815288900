// Components: behaviours attached to a scene object. The engine calls a component's hooks in the order
// of the frame (see World). Per-frame work is opt-in: a hook costs nothing unless the component type
// overrides it, which AddComponent and the scene registry detect at compile time (HookMaskOf).
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

#include "engine/core/handle.h"
#include "engine/core/routine.h"

namespace engine {

class SceneObject;
class Transform;
class World;
class Collider2D;

namespace hook {
enum : std::uint32_t {
  Update = 1u << 0,
  LateUpdate = 1u << 1,
  FixedUpdate = 1u << 2,
  Overlap = 1u << 3,
  Contact = 1u << 4,
  ApplicationPause = 1u << 5,
  OverlapStay = 1u << 6,  // overrides OnOverlapStay itself: stays come every step, so they go only here
  ContactStay = 1u << 7,
};
}

class Component {
 public:
  Component() = default;
  virtual ~Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  SceneObject& Object() const { return *owner; }
  Transform& GetTransform() const;
  World& GetWorld() const;
  const LifeTokenPtr& Life() const { return life; }

  bool Enabled() const { return enabled; }
  void SetEnabled(bool on);
  bool IsActiveAndEnabled() const;

  template <class T>
  T* GetComponent() const;

  // Starts a timed sequence owned by this component: it runs at once up to its first wait and ends when
  // it returns, when it is stopped, or when this object is deactivated or destroyed.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();

  // --- hooks (public so the hook mask can be read off a type; called only by the engine) ---
  virtual void OnCreate() {}     // once, when the object is first active in the hierarchy
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void OnStart() {}      // once, before the first per-frame call, only while enabled
  virtual void OnUpdate() {}
  virtual void OnLateUpdate() {}
  virtual void OnFixedUpdate() {}
  virtual void OnOverlapBegin(Collider2D& /*other*/) {}
  virtual void OnOverlapStay(Collider2D& /*other*/) {}
  virtual void OnOverlapEnd(Collider2D& /*other*/) {}
  virtual void OnContactBegin(Collider2D& /*other*/) {}
  virtual void OnContactStay(Collider2D& /*other*/) {}
  virtual void OnContactEnd(Collider2D& /*other*/) {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnDestroy() {}    // once, when destroyed, if OnCreate ran

  std::uint32_t HookMask() const { return hooks; }
  // The layers of the objects whose overlap and contact stays this component hears: all of them, unless
  // it asked for fewer (SceneObject::HearStaysFrom).
  std::uint32_t StayLayers() const { return stayLayers; }
  // 0, or the gate its stays wait behind (SceneObject::HearStaysOnChangeOf, StayGateCounter).
  std::uint8_t StaysGate() const { return staysGate; }
  // The exact type's TypeKeyOf, or null for a component attached without one (then GetComponent asks
  // RTTI).
  const void* TypeKey() const { return typeKey; }
  bool IsCreated() const { return created; }
  bool IsStarted() const { return started; }
  bool IsDestroyed() const { return destroyed; }

 private:
  friend class World;
  friend class SceneObject;
  SceneObject* owner = nullptr;
  LifeTokenPtr life = std::make_shared<LifeToken>();
  std::uint32_t hooks = 0;
  std::uint32_t stayLayers = ~std::uint32_t{0};
  const void* typeKey = nullptr;
  bool enabled = true;
  bool created = false;
  bool started = false;
  bool startQueued = false;
  bool destroyed = false;
  bool destroyQueued = false;
  std::uint8_t staysGate = 0;
};

// One address per component type: the exact type of a component, compared without RTTI.
template <class T>
struct ComponentTypeKey {
  static constexpr char key = 0;
};
template <class T>
constexpr const void* TypeKeyOf() {
  return &ComponentTypeKey<T>::key;
}

template <class T>
constexpr std::uint32_t HookMaskOf() {
  static_assert(std::is_base_of_v<Component, T>);
  std::uint32_t mask = 0;
  using Plain = void (Component::*)();
  using Coll = void (Component::*)(Collider2D&);
  if (!std::is_same_v<decltype(&T::OnUpdate), Plain>) mask |= hook::Update;
  if (!std::is_same_v<decltype(&T::OnLateUpdate), Plain>) mask |= hook::LateUpdate;
  if (!std::is_same_v<decltype(&T::OnFixedUpdate), Plain>) mask |= hook::FixedUpdate;
  if (!std::is_same_v<decltype(&T::OnOverlapBegin), Coll> ||
      !std::is_same_v<decltype(&T::OnOverlapStay), Coll> ||
      !std::is_same_v<decltype(&T::OnOverlapEnd), Coll>)
    mask |= hook::Overlap;
  if (!std::is_same_v<decltype(&T::OnContactBegin), Coll> ||
      !std::is_same_v<decltype(&T::OnContactStay), Coll> ||
      !std::is_same_v<decltype(&T::OnContactEnd), Coll>)
    mask |= hook::Contact;
  if (!std::is_same_v<decltype(&T::OnOverlapStay), Coll>) mask |= hook::OverlapStay;
  if (!std::is_same_v<decltype(&T::OnContactStay), Coll>) mask |= hook::ContactStay;
  if (!std::is_same_v<decltype(&T::OnApplicationPause), void (Component::*)(bool)>)
    mask |= hook::ApplicationPause;
  return mask;
}

}  // namespace engine
