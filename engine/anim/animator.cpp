/*
 * Moves each registered animator through its state machine once per Animate call and writes the
 * sampled pose into the scene. Advance takes at most one transition, adds the scaled step to
 * stateTime, samples the clip through ApplyPose and then hands the time window to FireEvents.
 * Enter is where the state changes, and the flags it resets tell the later steps that a state is
 * new. Event receivers run in the middle of an advance and may switch the state, disable animators
 * or add components, so the loops around them work on copies or check again after each call.
 */
#include "engine/anim/animator.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/type_registry.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine {
namespace {
constexpr long kMaxLoopsPerAdvance = 100;  // a huge step on a short loop fires its events this often at most
}

// A trigger is held once however often it is set, so setting it twice before an advance still pays
// for one transition.
void Animator::SetTrigger(const std::string& name) {
  if (!IsTriggerSet(name)) triggers.push_back(name);
}

void Animator::ResetTrigger(const std::string& name) { std::erase(triggers, name); }

bool Animator::IsTriggerSet(const std::string& name) const {
  return std::find(triggers.begin(), triggers.end(), name) != triggers.end();
}

// Takes effect at once on the state, but the new clip's pose and events wait for the next Advance.
// Without a controller the index stays -1, which gives the same warning as an unknown name.
void Animator::Play(const std::string& state) {
  int index = controller ? controller->FindState(state) : -1;
  if (index < 0) {
    Log::Warning("Animator on '" + Object().Path() + "' has no state '" + state + "'");
    return;
  }
  Enter(index);
}

const std::string& Animator::CurrentState() const {
  // Static, because the method returns a reference and needs an empty string that outlives the
  // call.
  static const std::string none;
  if (!controller || current < 0) return none;
  return controller->states[static_cast<std::size_t>(current)].name;
}

float Animator::NormalizedTime() const {
  if (!controller || current < 0) return 0;
  const auto& clip = controller->states[static_cast<std::size_t>(current)].clip;
  // A state without a clip, or with one of zero length, counts as played through. A looping clip
  // goes past 1: at 5 s into a 2 s clip the result is 2.5.
  if (!clip || clip->length <= 0) return 1;
  return static_cast<float>(stateTime / clip->length);
}

// Entering the current state again is a real restart. The generation grows even then, which is how
// FireEvents notices that a receiver called Play with the name of the state already running.
void Animator::Enter(int state) {
  current = state;
  stateTime = 0;
  entered = false;
  settled = false;
  ++generation;
}

void Animator::Advance(float dt) {
  if (!controller || controller->states.empty()) return;
  if (current < 0) Enter(controller->entry);  // a controller given by code after creation
  const AnimatorController& c = *controller;
  int next = -1;
  for (const AnimatorTransition& t : c.transitions) {
    if (t.trigger.empty() || !IsTriggerSet(t.trigger)) continue;
    // A transition from any state (from < 0) is passed over when its target is already current, so
    // it does not restart that state; its trigger then stays set.
    if (t.from == current || (t.from < 0 && t.to != current)) {
      ResetTrigger(t.trigger);
      next = t.to;
      break;
    }
  }
  // Requiring `entered` gives each state at least one advance before it can end. Without it, a
  // state that has no clip would be left before it had run at all.
  if (next < 0 && entered) {
    const auto& clip = c.states[static_cast<std::size_t>(current)].clip;
    bool ended = !clip || (!clip->loop && stateTime >= clip->length);
    if (ended)
      for (const AnimatorTransition& t : c.transitions)
        if (t.trigger.empty() && t.from == current) {
          next = t.to;
          break;
        }
  }
  if (next >= 0) Enter(next);

  const AnimatorState& state = c.states[static_cast<std::size_t>(current)];
  // The first advance starts its window at -1 because the window excludes its lower end: with a
  // step of 0.1 it is (-1, 0.1], which takes in an event at time 0. The next one is (0.1, 0.2].
  double previous = entered ? stateTime : -1.0;
  // A negative `speed` counts as 0, so time stands still and does not run backwards.
  stateTime += static_cast<double>(dt) * std::max(0.0f, speed) * state.speed;
  entered = true;
  if (!state.clip) return;
  const AnimationClip& clip = *state.clip;
  if (!settled) {
    // stateTime itself is never wrapped, since FireEvents needs the total to count loops; only the
    // sampling time is. At 5 s into a 2 s loop the pose is the one at 1 s. The clip reader refuses
    // a looping clip of length 0, for which fmod has no result.
    float clipTime = clip.loop ? static_cast<float>(std::fmod(stateTime, static_cast<double>(clip.length)))
                               : static_cast<float>(std::min(stateTime, static_cast<double>(clip.length)));
    ApplyPose(clip, clipTime);
    // After the last pose is on, the clip stops writing, so other code can change the same
    // properties without being overwritten on the next frame.
    if (!clip.loop && stateTime >= clip.length) settled = true;
  }
  // Runs after the pose is applied, so receivers see the object as it stands at the new time.
  FireEvents(clip, previous, stateTime);
}

SceneObject* Animator::FindPath(const std::string& path) {
  // Walks down one name at a time, so "arm/hand" is the child "hand" of the child "arm". An empty
  // path is the animator's own object, the first child wins among equal names, and a missing part
  // ends the walk with null.
  SceneObject* at = &Object();
  std::size_t start = 0;
  const std::string_view whole(path);
  while (at && start < whole.size()) {
    std::size_t slash = whole.find('/', start);
    if (slash == std::string_view::npos) slash = whole.size();
    std::string_view part = whole.substr(start, slash - start);
    SceneObject* found = nullptr;
    for (Transform* child : at->transform.Children())
      if (child->Object().Name() == part) {
        found = &child->Object();
        break;
      }
    at = found;
    start = slash + 1;
  }
  return at;
}

// Keyed by the full text, since ApplyPose would otherwise log the same missing object each frame.
void Animator::WarnOnce(const std::string& text) {
  if (std::find(warned.begin(), warned.end(), text) != warned.end()) return;
  warned.push_back(text);
  Log::Warning(text);
}

// The curves' objects are looked up by path once per clip, and again only after the scene's structure
// changed (an object renamed, moved in the hierarchy, made or destroyed can change what a path names).
void Animator::ResolveTargets(const AnimationClip& clip) {
  const std::uint64_t structure = GetWorld().StructureVersion();
  if (targetsClip == &clip && targetsController == controller && targetsStructure == structure) return;
  targets.clear();
  // One entry per curve in the same order, because ApplyPose pairs targets[i] with curves[i]. A
  // path that was not found is kept as an empty entry and is not searched for again until the
  // cache is rebuilt.
  for (const AnimationCurve& curve : clip.curves) targets.emplace_back(FindPath(curve.path));
  targetsClip = &clip;
  targetsController = controller;  // held, so a replaced controller's clip cannot reuse the address
  targetsStructure = structure;
}

void Animator::ApplyPose(const AnimationClip& clip, float time) {
  ResolveTargets(clip);
  for (std::size_t i = 0; i < clip.curves.size(); ++i) {
    const AnimationCurve& curve = clip.curves[i];
    SceneObject* o = targets[i].Get();
    if (!o) {
      WarnOnce("Animator on '" + Object().Path() + "': no object '" + curve.path + "' to animate");
      continue;
    }
    float v[4] = {0, 0, 0, 0};
    curve.Sample(time, v);
    Transform& t = o->transform;
    switch (curve.property) {
      case AnimProperty::Position: {
        Vec3 p = t.LocalPosition();
        // A curve with two values leaves the object's own z alone.
        t.SetLocalPosition({v[0], v[1], curve.components == 3 ? v[2] : p.z});
        break;
      }
      case AnimProperty::AnchoredPosition:
        if (auto* rect = o->GetComponent<RectTransform>()) rect->SetAnchoredPosition({v[0], v[1]});
        else WarnOnce("Animator on '" + Object().Path() + "': '" + o->Path() + "' has no RectTransform");
        break;
      case AnimProperty::Scale: {
        Vec3 s = t.LocalScale();
        t.SetLocalScale({v[0], v[1], curve.components == 3 ? v[2] : s.z});
        break;
      }
      case AnimProperty::Rotation:
        t.SetLocalRotation(v[0]);
        break;
      case AnimProperty::Color:
      case AnimProperty::Alpha: {
        Color* target = nullptr;
        // An object that has both gets the colour on its Graphic; the sprite is left as it is.
        if (auto* g = o->GetComponent<Graphic>()) target = &g->color;
        else if (auto* r = o->GetComponent<SpriteRenderer>()) target = &r->color;
        if (!target) {
          WarnOnce("Animator on '" + Object().Path() + "': '" + o->Path() + "' has no graphic or sprite to colour");
          break;
        }
        if (curve.property == AnimProperty::Color) *target = {v[0], v[1], v[2], v[3]};
        else target->a = v[0];
        break;
      }
      case AnimProperty::Active: {
        bool on = v[0] >= 0.5f;
        // SetActive is called on a change only, not on each frame the curve is sampled.
        if (o->ActiveSelf() != on) o->SetActive(on);
        break;
      }
    }
  }
}

void Animator::FireEvents(const AnimationClip& clip, double from, double to) {
  // A step of zero leaves an empty window. A state's first advance still passes, as its window
  // starts at -1.
  if (clip.events.empty() || to <= from) return;
  const std::uint64_t started = generation;
  auto fire = [&](double base) {
    for (const AnimationEvent& e : clip.events) {
      double at = base + e.time;
      // A clip's length can be set shorter than its last event; events beyond it do not fire, in
      // loops either.
      if (e.time > clip.length || at <= from || at > to) continue;
      CallEvent(e);
      // An event that changes the state (or disables the animator) ends this state's events.
      if (generation != started || !IsActiveAndEnabled()) return false;
    }
    return true;
  };
  if (!clip.loop) {
    fire(0);
    return;
  }
  double length = clip.length;
  // Starts at loop 0 for a new state. Dividing -1 by a length of 2 would give loop -1, in which an
  // event at 2 s lands on time 0 and would fire at the very start.
  long first = from < 0 ? 0 : static_cast<long>(std::floor(from / length));
  // With a length of 2 and the window (3.5, 4.5], loops 1 and 2 are visited: an event at 0.5 falls
  // on 2.5, outside, and then on 4.5, where it fires.
  long last = static_cast<long>(std::floor(to / length));
  // Events of loops past the cap are dropped, not put off: the next window begins at the full
  // stateTime.
  last = std::min(last, first + kMaxLoopsPerAdvance);
  for (long cycle = first; cycle <= last; ++cycle)
    if (!fire(static_cast<double>(cycle) * length)) return;
}

void Animator::CallEvent(const AnimationEvent& e) {
  bool called = false;
  // A snapshot: a receiver may add components.
  std::vector<Ref<Component>> receivers;
  for (const auto& owned : Object().Components()) receivers.emplace_back(owned.get());
  for (const Ref<Component>& ref : receivers) {
    Component* c = ref.Get();
    if (!c || c->IsDestroyed()) continue;
    // typeid gives the dynamic type only for an expression of the object itself, not for a pointer
    // to it.
    Component& component = *c;
    const TypeInfo* info = TypeRegistry::Instance().Find(typeid(component));
    if (!info || (!e.component.empty() && info->name != e.component)) continue;
    if (const MethodInfo* m = info->FindMethod(e.method)) {
      // No break follows: each component that matches gets the event, not just the first.
      m->call(component, e.arg);
      called = true;
    }
  }
  if (!called)
    WarnOnce("Animator on '" + Object().Path() + "': no component here takes the animation event '" + e.method + "'");
}

void Animator::OnCreate() {
  // A state chosen by Play before creation is kept, as current is then no longer negative.
  if (controller && current < 0 && !controller->states.empty()) Enter(controller->entry);
}

void Animator::OnEnable() { GetWorld().GetSystem<AnimatorSystem>().Register(*this); }
void Animator::OnDisable() { GetWorld().GetSystem<AnimatorSystem>().Unregister(*this); }

void Animator::Reflect(TypeBuilder<Animator>& t) {
  t.Field("controller", &Animator::controller)
      .Field("speed", &Animator::speed)
      .Method("SetTrigger", &Animator::SetTrigger)
      .Method("ResetTrigger", &Animator::ResetTrigger)
      .Method("Play", &Animator::Play)
      .Method("Stop", &Animator::Stop);
}

PUTAWAY_REGISTER_COMPONENT(Animator)

// ---------------------------------------------------------------- system

void AnimatorSystem::Register(Animator& a) {
  if (std::find(animators.begin(), animators.end(), &a) == animators.end()) animators.push_back(&a);
}

void AnimatorSystem::Unregister(Animator& a) { std::erase(animators, &a); }

void AnimatorSystem::Animate(float dt) {
  // A copy, because receivers can enable or disable animators and so change the list during the
  // pass. One registered meanwhile has its first advance in the next pass.
  std::vector<Animator*> now = animators;
  for (Animator* a : now) {
    // Events of an earlier animator may have disabled this one.
    if (std::find(animators.begin(), animators.end(), a) == animators.end()) continue;
    if (a->IsActiveAndEnabled()) a->Advance(dt);
  }
}

}  // namespace engine
