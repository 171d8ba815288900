/*
 * Moves, turns and scales a transform linearly, one write per frame, as routines that yield
 * between steps. Progress turns elapsed time into a fraction, and the last step writes the exact
 * target, so no rounding is left over. The routines keep references to the world and the
 * transform, so both must outlive the last step.
 */
#include "game/toolkit/sequences.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"

namespace {
// Called only while elapsed < duration, so a zero duration never gets as far as the division.
float Progress(double elapsed, float duration) {
  return std::clamp(static_cast<float>(elapsed / duration), 0.0f, 1.0f);
}
}  // namespace

// From 350 to 10 the difference is -340, which wraps to 20; from 10 to 350 it is 340, which
// becomes -20. A half turn stays +180.
float ShortArc(float from, float to) {
  float diff = to - from;
  float d = diff - std::floor(diff / 360.0f) * 360.0f;
  d = std::clamp(d, 0.0f, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  return d;
}

engine::Routine SlideLocal(engine::World& world, engine::Transform& t, engine::Vec3 start, engine::Vec3 target,
                           float duration, std::function<void(bool)> beforeStep) {
  const double t0 = world.GetTime().time;
  // Taken once from the world position, so the flag does not flip if the slide crosses y = 0.
  const bool above = t.Position().y > 0;
  for (;;) {
    double e = world.GetTime().time - t0;
    if (e < duration) {
      if (beforeStep) beforeStep(above);
      t.SetLocalPosition(start + (target - start) * Progress(e, duration));
      co_await engine::NextFrame();
    } else {
      t.SetLocalPosition(target);
      co_return;
    }
  }
}

engine::Routine TurnZ(engine::World& world, engine::Transform& t, float start, float target, float duration,
                      bool worldSteps) {
  const double t0 = world.GetTime().time;
  const float d = ShortArc(start, target);
  for (;;) {
    double e = world.GetTime().time - t0;
    if (e < duration) {
      // May run past 360 (350 to 10 climbs toward 370); the last step then writes the plain
      // target.
      float angle = start + d * Progress(e, duration);
      if (worldSteps)
        t.SetRotation(angle);
      else
        t.SetLocalRotation(angle);
      co_await engine::NextFrame();
    } else {
      t.SetLocalRotation(target);
      co_return;
    }
  }
}

engine::Routine ResizeUniform(engine::World& world, engine::Transform& t, float start, float target, float duration) {
  co_await engine::NextFrame();
  // Read after the wait, so the skipped frame does not shorten the duration.
  const double t0 = world.GetTime().time;
  for (;;) {
    double e = world.GetTime().time - t0;
    if (e < duration) {
      float s = start + (target - start) * Progress(e, duration);
      t.SetLocalScale({s, s, s});
      co_await engine::NextFrame();
    } else {
      t.SetLocalScale({target, target, target});
      co_return;
    }
  }
}
