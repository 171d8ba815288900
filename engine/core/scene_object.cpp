/*
 * Changes the state of scene objects and their components and tells the rest of the engine about
 * it. A setter given the value already held returns early, so nothing is rebuilt for it. Lists
 * built from components and layers learn of a change through version counters, while name,
 * activity and attachment changes go to the world directly, and only once the object is in it.
 * Timed sequences are handed to the world's scheduler.
 */
#include "engine/core/scene_object.h"

#include <algorithm>

#include "engine/core/world.h"

namespace engine {

SceneObject::SceneObject(World& w, std::string n) : world(&w), name(std::move(n)) {}

// Holders of the shared token can outlive the object; this flag tells them it is gone.
SceneObject::~SceneObject() { life->alive = false; }

void SceneObject::SetLayer(int newLayer) {
  if (newLayer < 0 || newLayer > 31) {
    Log::Error("layer " + std::to_string(newLayer) + " of '" + Path() + "' is outside 0-31");
    return;
  }
  if (newLayer == layer) return;
  layer = newLayer;
  ++componentsEpoch;  // the stays heard by layer (HearStaysFrom) may change
}

void SceneObject::SetName(std::string newName) {
  if (newName == name) return;
  name = std::move(newName);
  ++nameVersion;
  if (inWorld) world->MarkStructureChanged();  // paths that named the object may name another now
}

void SceneObject::SetActive(bool active) {
  if (activeSelf == active) return;
  // Only the object's own flag changes here; activeInHierarchy is left alone.
  activeSelf = active;
  if (inWorld) world->OnActiveChanged(*this);
}

int SceneObject::HierarchyOrder() const {
  world->RefreshHierarchyOrder();
  return hierarchyOrder;
}

std::string SceneObject::Path() const {
  std::string path = name;
  for (const Transform* t = transform.Parent(); t; t = t->Parent()) path = t->Object().Name() + "/" + path;
  return path;
}

Component& SceneObject::Attach(std::unique_ptr<Component> component, std::uint32_t hookMask,
                               const void* typeKey) {
  Component& c = *component;
  // The owner, hooks and key are set before the world hears of the component.
  c.owner = this;
  c.hooks = hookMask;
  c.typeKey = typeKey;
  components.push_back(std::move(component));
  ComponentsChanged();
  if (inWorld) world->OnComponentAttached(*this, c);
  return c;
}

void SceneObject::HearStaysFrom(Component& c, std::uint32_t layers) {
  if (c.stayLayers == layers) return;
  c.stayLayers = layers;
  ComponentsChanged();
}

void SceneObject::HearStaysOnChangeOf(Component& c, const std::uint64_t& changes) {
  // Counters are matched by address, so components passing the same one share a gate.
  auto it = std::find(stayGates.begin(), stayGates.end(), &changes);
  if (it == stayGates.end()) {
    if (stayGates.size() == kMostStayGates) {
      Log::Error("stay gates: more than " + std::to_string(kMostStayGates) + " counters; the stays of " + Path() +
                 " come on every step");
      return;
    }
    // Growing the vector may invalidate `it`, so the iterator insert returns replaces it.
    it = stayGates.insert(stayGates.end(), &changes);
  }
  // Gates count from 1: the first counter gets gate 1, which StayGateCounter reads back at index
  // 0.
  const auto gate = static_cast<std::uint8_t>(it - stayGates.begin() + 1);
  if (c.staysGate == gate) return;
  c.staysGate = gate;
  ComponentsChanged();
}

void SceneObject::StopReports(Component& c) {
  c.hooks &= ~(hook::Overlap | hook::OverlapStay | hook::Contact | hook::ContactStay);
  ComponentsChanged();
}

Transform& Component::GetTransform() const { return owner->transform; }
World& Component::GetWorld() const { return owner->GetWorld(); }

void Component::SetEnabled(bool on) {
  if (enabled == on) return;
  enabled = on;
  if (owner && owner->IsInWorld()) owner->GetWorld().OnComponentEnabledChanged(*this);
}

bool Component::IsActiveAndEnabled() const {
  return enabled && !destroyed && owner && owner->ActiveInHierarchy();
}

RoutineHandle Component::StartRoutine(Routine routine) {
  // The enabled flag is not checked, so a disabled component on an active object can still start
  // one. On refusal the routine's frame is destroyed with the parameter, and the returned handle
  // has generation 0.
  if (!owner || !owner->ActiveInHierarchy() || destroyed) {
    Log::Warning("a timed sequence cannot start on the inactive object '" + (owner ? owner->Path() : "?") + "'");
    return {};
  }
  return GetWorld().Routines().Start(std::move(routine), *this);
}

void Component::StopRoutine(RoutineHandle handle) { GetWorld().Routines().Stop(handle); }

void Component::StopAllRoutines() { GetWorld().Routines().StopOwnedBy(*this); }

}  // namespace engine
