// The per-object dispatcher. The level's pointer routing calls MouseDown, MouseDrag and MouseUp of
// the pressed object's Actions; it forwards each call to the object's active behaviours in component
// order, hands the object's sound to the sound handler before each active behaviour's Down, and 0.2 s
// after a release tells by sound whether the object landed in its container.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/physics/collider.h"
#include "game/audio/sound_game.h"
#include "game/toolkit/i_action.h"

// A behaviour of the dispatcher's object, held so that it cannot dangle: it reads as null once its
// component is destroyed (a behaviour removed in the middle of a gesture is skipped from then on).
class ActionHandle {
 public:
  ActionHandle(engine::Component& component, IAction& action) : component(&component), action(&action) {}
  IAction* Get() const { return component ? action : nullptr; }
  operator IAction*() const { return Get(); }  // NOLINT: reads as the behaviour
  IAction* operator->() const { return Get(); }

 private:
  engine::Ref<engine::Component> component;
  IAction* action;
};

class ObjectBehavior : public engine::Component {
 public:
  SoundGame sound = SoundGame::button;
  bool isSoundWrong = true;
  bool isSoundUp = true;
  engine::Ref<engine::Collider2D> parent;
  engine::Ref<engine::SceneObject> obj;
  std::vector<ActionHandle> interactiveObjects;

  const SoundHandler& OnPlaySound() const { return onPlaySound; }
  void OnPlaySound(SoundHandler handler) { onPlaySound = std::move(handler); }

  void MouseDown();
  void MouseDrag();
  void MouseUp();
  void SetObject(engine::SceneObject* object) { obj = object; }

  void OnStart() override { GetListActionComponent(); }

  static void Reflect(engine::TypeBuilder<ObjectBehavior>& t);

 protected:
  void GetListActionComponent();
  engine::Routine PlayWrong();
  void Play(SoundGame s) const {
    if (onPlaySound) onPlaySound(s);
  }

 private:
  SoundHandler onPlaySound;
};

class Actions : public ObjectBehavior {
 public:
  void OnCreate() override { SetObject(&Object()); }
  void Down() { MouseDown(); }
  void Drag() { MouseDrag(); }
  void Up() { MouseUp(); }
  static void Reflect(engine::TypeBuilder<Actions>& t);
};
