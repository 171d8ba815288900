/*
 * Runs eased position moves on the game clock. Tween::Move() hands over to TweenSystem::Add(),
 * which records start point, start time and duration, and AfterRoutines() then turns elapsed time
 * into a fraction and writes the eased position. The system owns each move's state while handles
 * hold weak references, so a handle may outlive its move. Ending a move just clears its playing
 * flag; the next AfterRoutines() pass removes it from the list.
 */
#include "engine/anim/tween.h"

#include <tweeny/tweeny.h>

#include <algorithm>

#include "engine/core/world.h"

namespace engine {

struct detail::TweenState {
  Ref<SceneObject> target;
  tweeny::tween<float, float, float> motion;
  // Start and duration are in game-clock seconds; progress is the plain time fraction, before
  // easing.
  double start = 0;
  double duration = 0;
  float progress = 0;
  bool playing = true;
  std::function<void()> onComplete;
};

namespace {

constexpr double kDurationTolerance = 1e-6;

// tweeny's durations are whole steps; the moves seek by fraction, so one step per duration suffices.
template <class E>
tweeny::tween<float, float, float> Make(Vec3 from, Vec3 to, E easing) {
  return tweeny::from(from.x, from.y, from.z).to(to.x, to.y, to.z).during(1000).via(easing);
}

tweeny::tween<float, float, float> MakeEased(Vec3 from, Vec3 to, Ease ease) {
  using e = tweeny::easing;
  switch (ease) {
    case Ease::Linear: return Make(from, to, e::linear);
    case Ease::QuadIn: return Make(from, to, e::quadraticIn);
    case Ease::QuadOut: return Make(from, to, e::quadraticOut);
    case Ease::QuadInOut: return Make(from, to, e::quadraticInOut);
    case Ease::CubicIn: return Make(from, to, e::cubicIn);
    case Ease::CubicOut: return Make(from, to, e::cubicOut);
    case Ease::CubicInOut: return Make(from, to, e::cubicInOut);
    case Ease::SineIn: return Make(from, to, e::sinusoidalIn);
    case Ease::SineOut: return Make(from, to, e::sinusoidalOut);
    case Ease::SineInOut: return Make(from, to, e::sinusoidalInOut);
    case Ease::BackIn: return Make(from, to, e::backIn);
    case Ease::BackOut: return Make(from, to, e::backOut);
    case Ease::BackInOut: return Make(from, to, e::backInOut);
    case Ease::ElasticOut: return Make(from, to, e::elasticOut);
    case Ease::BounceOut: return Make(from, to, e::bounceOut);
  }
  // Reached for a value outside the enum, which then moves linearly.
  return Make(from, to, e::linear);
}

}  // namespace

// The target is checked too, because a destroyed object's move keeps its flag until the next pass.
bool TweenHandle::IsPlaying() const {
  auto s = state.lock();
  return s && s->playing && s->target.IsValid();
}

void TweenHandle::Kill() {
  if (auto s = state.lock()) s->playing = false;
}

// On a move that has already left the list the callback is dropped without being called. Chaining
// it to Move() is in time even for zero seconds, as the move completes in a later AfterRoutines().
TweenHandle& TweenHandle::OnComplete(std::function<void()> fn) {
  if (auto s = state.lock()) s->onComplete = std::move(fn);
  return *this;
}

float TweenHandle::Progress() const {
  auto s = state.lock();
  return s && s->playing ? s->progress : 1.0f;
}

TweenHandle Tween::Move(SceneObject& object, Vec3 target, float seconds, Ease ease) {
  return object.GetWorld().GetSystem<TweenSystem>().Add(object, target, seconds, ease);
}

void Tween::KillAll(SceneObject& object) { object.GetWorld().GetSystem<TweenSystem>().KillAll(object); }

// Eases from 0 to 1 and reads one component. The Back and Elastic curves overshoot, so the result
// can leave 0-1 although t is clamped.
float Tween::Evaluate(Ease ease, float t) {
  return std::get<0>(MakeEased({0, 0, 0}, {1, 1, 1}, ease).seek(std::clamp(t, 0.0f, 1.0f), true));
}

// The start position is captured here, so later changes to the object's position don't alter the
// path. Negative seconds count as zero.
TweenHandle TweenSystem::Add(SceneObject& object, Vec3 target, float seconds, Ease ease) {
  auto s = std::make_shared<detail::TweenState>(detail::TweenState{
      Ref<SceneObject>(&object), MakeEased(object.transform.Position(), target, ease), world.GetTime().time,
      std::max(0.0, static_cast<double>(seconds)), 0, true, nullptr});
  tweens.push_back(s);
  return TweenHandle(s);
}

void TweenSystem::KillAll(SceneObject& object) {
  for (auto& t : tweens)
    if (t->target.Get() == &object) t->playing = false;
}

void TweenSystem::AfterRoutines(float) {
  if (tweens.empty()) return;
  const double now = world.GetTime().time;
  // A completion callback may start new moves; they wait for the next pass.
  std::vector<std::shared_ptr<detail::TweenState>> pass = tweens;
  for (auto& t : pass) {
    // Catches moves that a callback earlier in this same pass has killed.
    if (!t->playing) continue;
    SceneObject* object = t->target.Get();
    if (!object) {
      t->playing = false;
      continue;
    }
    // With start 2.0, duration 0.5 and a clock of 2.125, elapsed is 0.125 and the fraction 0.25. A
    // zero duration skips the wait below and lands in this pass.
    double elapsed = now - t->start;
    if (t->duration > 0 && elapsed <= 0) continue;  // made in this frame
    // Durations come as floats: 0.3f is a hair above 0.3, and three 0.1 s frames must still end it.
    double fraction = t->duration > 0 && elapsed + kDurationTolerance < t->duration ? elapsed / t->duration : 1.0;
    t->progress = static_cast<float>(fraction);
    const auto& v = t->motion.seek(t->progress, true);
    object->transform.SetPosition({std::get<0>(v), std::get<1>(v), std::get<2>(v)});
    if (fraction >= 1.0) {
      // Cleared before the callback runs, so inside it the handle already reports the move as
      // ended. The function is moved out first, so replacing it through OnComplete() cannot
      // destroy the one being run.
      t->playing = false;
      if (t->onComplete) {
        auto done = std::move(t->onComplete);
        done();
      }
    }
  }
  std::erase_if(tweens, [](const std::shared_ptr<detail::TweenState>& t) { return !t->playing; });
}

}  // namespace engine
