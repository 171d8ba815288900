// The animation state machine of an object. It plays the clip of its current state, moves to another
// state when a transition's trigger is set (SetTrigger) or, for a transition without a trigger, when the
// current clip has played to its end, and fires the clip's events as its time passes them.
//
// Animators advance in step 8 of the frame, by the frame's game time times `speed` times the state's
// own speed (time scale 0 stops them). In one advance: a transition whose trigger is set (the first
// listed that matches, consuming its trigger), or else an end-of-clip transition, is taken; the state's
// time grows; the pose at the new time is applied; then the events in (previous time, new time] fire,
// in time order, once each (each loop of a looping clip fires them again). A trigger that no transition
// takes stays set until one does, or until ResetTrigger. A disabled animator stands still and keeps its
// pose; enabled again it goes on where it stopped.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/clip.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/system.h"

namespace engine {

template <class T>
class TypeBuilder;

class Animator : public Component {
 public:
  std::shared_ptr<const AnimatorController> controller;
  float speed = 1;

  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  bool IsTriggerSet(const std::string& name) const;
  // Jumps to a state at its start (no transition needed); unknown names are logged and ignored.
  void Play(const std::string& state);
  // Disables the animator: it stops where it is.
  void Stop() { SetEnabled(false); }

  const std::string& CurrentState() const;
  bool IsInState(const std::string& name) const { return CurrentState() == name; }
  // Seconds of clip time since the current state began (grows past the end of a clip that is done).
  float StateTime() const { return static_cast<float>(stateTime); }
  // Clip time as a fraction of the clip's length (1 or more once a non-looping clip is done).
  float NormalizedTime() const;

  // One advance by `dt` seconds of game time (the animation step calls it).
  void Advance(float dt);

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

  static void Reflect(TypeBuilder<Animator>& t);

 private:
  void Enter(int state);
  void ApplyPose(const AnimationClip& clip, float clipTime);
  void FireEvents(const AnimationClip& clip, double from, double to);
  void CallEvent(const AnimationEvent& e);
  SceneObject* FindPath(const std::string& path);
  void ResolveTargets(const AnimationClip& clip);
  void WarnOnce(const std::string& text);

  int current = -1;
  double stateTime = 0;
  bool entered = false;  // the state's first advance has run (events at time 0 fire in it)
  bool settled = false;  // a finished clip's last pose is on
  std::uint64_t generation = 0;  // grows on every state change
  std::vector<std::string> triggers;
  std::vector<std::string> warned;
  std::vector<Ref<SceneObject>> targets;  // per curve of targetsClip
  const AnimationClip* targetsClip = nullptr;
  std::shared_ptr<const AnimatorController> targetsController;
  std::uint64_t targetsStructure = 0;
};

class AnimatorSystem : public System {
 public:
  explicit AnimatorSystem(World& world) : System(world, SystemOrder::Animation) {}
  void Register(Animator& animator);
  void Unregister(Animator& animator);
  void Animate(float dt) override;

 private:
  std::vector<Animator*> animators;
};

}  // namespace engine
