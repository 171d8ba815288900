// The tutorial's guiding hand. It rests on the object to put away next, presses it, glides from it in
// a straight line toward the world origin (where the container stands), and starts over, until that
// object is put away; then it moves on to the first object of `subjects` still out, and once the
// container holds as many children as there are subjects it hides for good. An object is put away
// when its parent's name is the container's name.
//
// Exactly one guide cycle is alive at a time: each cycle starts its successor as its last act. The
// cycles use game time, so a time scale of 0 freezes the hand; the level's pause does not.
//
// `subjects` must name at least one object: an empty list is refused when the scene loads.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/render/sprite_renderer.h"

class HandToturial : public engine::Component {
 public:
  float timeMove = 1.0f;
  engine::Ref<engine::SceneObject> parent;
  std::vector<engine::Ref<engine::SceneObject>> subjects;
  engine::Ref<engine::SpriteRenderer> spriteRenderer;
  engine::Ref<engine::SceneObject> subject;

  const engine::Callback<>& OnSetNumberStep() const { return onSetNumberStep; }
  void OnSetNumberStep(engine::Callback<> callback) { onSetNumberStep = std::move(callback); }

  void OnCreate() override;
  void OnStart() override;

  static void Reflect(engine::TypeBuilder<HandToturial>& t);

 private:
  engine::Routine Appear();
  engine::Routine Moving(engine::Vec3 start, float time);
  bool IsPutAway(const engine::SceneObject* object) const;
  engine::Vec3 SubjectPosition() const;
  void Show(bool on);

  engine::Callback<> onSetNumberStep;
};
