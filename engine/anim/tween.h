// Tweens: eased moves of an object's world position, on the tweeny library. A move starts from where
// the object is when it is made and advances in step 7 of the frame, after the timed sequences, by the
// game clock: a move made during a frame starts counting from that frame's clock and ends in the first
// frame whose clock has passed start + duration, where it lands exactly on the target. Several moves may
// run on one object at once; each writes the position, the one started last writing last. A destroyed
// object ends its moves (without their completion callbacks); Kill() ends one early, also without.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/system.h"

namespace engine {

class SceneObject;

// tweeny's easings. Linear is tweeny's own default; Tween::Move defaults to QuadOut.
enum class Ease {
  Linear,
  QuadIn, QuadOut, QuadInOut,
  CubicIn, CubicOut, CubicInOut,
  SineIn, SineOut, SineInOut,
  BackIn, BackOut, BackInOut,
  ElasticOut, BounceOut,
};

namespace detail {
struct TweenState;
}

class TweenHandle {
 public:
  TweenHandle() = default;
  explicit TweenHandle(std::weak_ptr<detail::TweenState> state) : state(std::move(state)) {}

  bool IsPlaying() const;
  void Kill();
  // Called once, in the frame the move reaches its target. Replaces an earlier callback.
  TweenHandle& OnComplete(std::function<void()> fn);
  // Fraction of the duration passed, 0-1 (1 once done or ended).
  float Progress() const;

 private:
  std::weak_ptr<detail::TweenState> state;
};

class Tween {
 public:
  static TweenHandle Move(SceneObject& object, Vec3 target, float seconds, Ease ease = Ease::QuadOut);
  // Ends every move of `object` (without completion callbacks).
  static void KillAll(SceneObject& object);
  // The eased fraction at time fraction t (0-1), as the moves use it.
  static float Evaluate(Ease ease, float t);
};

class TweenSystem : public System {
 public:
  explicit TweenSystem(World& world) : System(world, SystemOrder::Tweens) {}
  TweenHandle Add(SceneObject& object, Vec3 target, float seconds, Ease ease);
  void KillAll(SceneObject& object);
  int PlayingCount() const { return static_cast<int>(tweens.size()); }
  void AfterRoutines(float dt) override;

 private:
  std::vector<std::shared_ptr<detail::TweenState>> tweens;
};

}  // namespace engine
