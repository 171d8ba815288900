/*
 * Animates the hand as a chain of routines: Appear waits and shows the sprite, then each Moving
 * plays one rest, press and glide and starts the next. `subject` is shared by the whole chain and
 * changes only at the end of a cycle, once the current object is put away. Visibility is separate
 * from the chain, so a hidden hand still runs its cycles.
 */
#include "game/levels/hand_toturial.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/scene/type_registry.h"

namespace {
constexpr float kRestScale = 0.8f;
constexpr float kPressScale = 0.6f;
constexpr float kPhase = 0.3f;  // seconds of the rest, the press and the pause after a glide
}  // namespace

void HandToturial::OnCreate() { Show(false); }

void HandToturial::OnStart() {
  subject = subjects.empty() ? engine::Ref<engine::SceneObject>() : subjects.front();
  StartRoutine(Appear());
}

void HandToturial::Show(bool on) {
  if (spriteRenderer) spriteRenderer->SetEnabled(on);
}

// Compares names, not identities: a parent that merely shares the container's name counts too. An
// object without a parent is still out.
bool HandToturial::IsPutAway(const engine::SceneObject* object) const {
  // An object that is gone cannot be guided any more: it counts as done.
  if (!object) return true;
  const engine::Transform* p = object->transform.Parent();
  return p && parent && p->Object().Name() == parent->Name();
}

engine::Vec3 HandToturial::SubjectPosition() const {
  // Without a subject the hand stays where it is.
  return subject ? subject->transform.Position() : Object().transform.Position();
}

engine::Routine HandToturial::Appear() {
  co_await engine::Seconds(1.5f);
  Show(true);
  StartRoutine(Moving(SubjectPosition(), timeMove));
}

// `start` is fixed when the cycle is started, so the glide keeps its line even if the player drags
// the object meanwhile.
engine::Routine HandToturial::Moving(engine::Vec3 start, float time) {
  engine::Transform& hand = Object().transform;
  engine::World& world = GetWorld();
  hand.SetPosition(SubjectPosition());
  hand.SetLocalScale({kRestScale, kRestScale, kRestScale});
  co_await engine::Seconds(kPhase);
  hand.SetLocalScale({kPressScale, kPressScale, kPressScale});
  co_await engine::Seconds(kPhase);

  const double startTime = world.GetTime().time;
  // Putting the object away ends the glide early. A `time` of 0 skips the loop, so the division
  // below never meets it.
  while (world.GetTime().time - startTime < time && !IsPutAway(subject.Get())) {
    float t = std::clamp(static_cast<float>((world.GetTime().time - startTime) / time), 0.0f, 1.0f);
    // From (2, 4) at t = 0.25 the hand is at (1.5, 3).
    hand.SetPosition(start + (engine::Vec3{0, 0, 0} - start) * t);
    co_await engine::NextFrame();
  }

  // Still out: pause at the end of the glide, then repeat with the same object.
  if (!IsPutAway(subject.Get())) {
    hand.SetLocalScale({kRestScale, kRestScale, kRestScale});
    co_await engine::Seconds(kPhase);
    StartRoutine(Moving(SubjectPosition(), timeMove));
    co_return;
  }
  auto next = std::find_if(subjects.begin(), subjects.end(), [this](auto& s) { return !IsPutAway(s.Get()); });
  if (next != subjects.end()) {
    // Reported on each move to another object, not for the first one the hand guides.
    onSetNumberStep();
    subject = *next;
  }
  StartRoutine(Moving(SubjectPosition(), timeMove));
  // Counts the container's children, whichever they are. Only Appear shows the sprite, so nothing
  // brings it back after this.
  if (parent && parent->transform.ChildCount() == static_cast<int>(subjects.size())) Show(false);
}

void HandToturial::Reflect(engine::TypeBuilder<HandToturial>& t) {
  t.Field("timeMove", &HandToturial::timeMove)
      .Required("parent", &HandToturial::parent)
      .CustomField(
          "subjects",
          [](HandToturial& h, const engine::FieldValue& v, engine::LoadContext& ctx) {
            if (v.IsArray() && v.Size() == 0)
              return ctx.Fail(v, "the hand needs at least one object to guide"), false;
            return engine::FieldCodec<std::vector<engine::Ref<engine::SceneObject>>>::Read(v, h.subjects, ctx);
          },
          true)
      .Field("spriteRenderer", &HandToturial::spriteRenderer);
}

PUTAWAY_REGISTER_COMPONENT(HandToturial)
