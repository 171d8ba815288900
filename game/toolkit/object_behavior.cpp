/*
 * Collects the object's IAction behaviours once at start and passes each press, drag and release
 * on to them through handles. After a release it starts a routine that compares the object's
 * parent in the scene with the container and picks a sound. The Up calls run before that routine
 * starts, so any re-parenting they do is already in place when it compares.
 */
#include "game/toolkit/object_behavior.h"

#include "engine/core/scene_object.h"
#include "engine/scene/type_registry.h"

// Switches each behaviour on as it lists it, whatever its flag was before.
void ObjectBehavior::GetListActionComponent() {
  for (const auto& component : Object().Components()) {
    if (auto* action = dynamic_cast<IAction*>(component.get())) {
      action->IsActive(true);
      interactiveObjects.emplace_back(*component, *action);
    }
  }
}

// Each handle is read when its turn comes: a behaviour destroyed since the list was made is skipped.
void ObjectBehavior::MouseDown() {
  // Going by index keeps the loop valid if a Down call appends to the list.
  for (std::size_t i = 0; i < interactiveObjects.size(); ++i) {
    IAction* action = interactiveObjects[i].Get();
    if (!action || !action->IsActive()) continue;
    Play(sound);  // once per active behaviour, just before its Down
    action->Down();
  }
}

void ObjectBehavior::MouseDrag() {
  for (std::size_t i = 0; i < interactiveObjects.size(); ++i)
    if (IAction* action = interactiveObjects[i].Get(); action && action->IsActive()) action->Drag();
}

void ObjectBehavior::MouseUp() {
  for (std::size_t i = 0; i < interactiveObjects.size(); ++i)
    if (IAction* action = interactiveObjects[i].Get(); action && action->IsActive()) action->Up();
  if (isSoundUp) StartRoutine(PlayWrong());
}

engine::Routine ObjectBehavior::PlayWrong() {
  co_await engine::Seconds(0.2f);
  if (!parent) co_return;  // no container to judge against: silent
  engine::Transform* current = GetTransform().Parent();
  // Only the direct parent counts: an object nested deeper inside the container gets the other
  // branch.
  if (current == &parent->Object().transform)
    Play(SoundGame::correct);
  else
    Play(isSoundWrong ? SoundGame::wrong : sound);
}

void ObjectBehavior::Reflect(engine::TypeBuilder<ObjectBehavior>& t) {
  t.Field("sound", &ObjectBehavior::sound)
      .Field("isSoundWrong", &ObjectBehavior::isSoundWrong)
      .Field("isSoundUp", &ObjectBehavior::isSoundUp)
      .Field("parent", &ObjectBehavior::parent);
}

void Actions::Reflect(engine::TypeBuilder<Actions>& t) { t.Inherit<ObjectBehavior>(); }

PUTAWAY_REGISTER_COMPONENT(Actions)
