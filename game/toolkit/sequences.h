// The timed sequences the behaviours share. Each measures elapsed time on the game clock from its first
// step (which runs at once, inside the call that starts it) and writes once per frame; a sequence is
// never cancelled by a newer one, so two can write the same value side by side until each ends.
#pragma once

#include <functional>

#include "engine/core/routine.h"
#include "engine/core/transform.h"

namespace engine {
class World;
}

// The turn along the shorter arc from `from` to `to` (degrees), in (-180, 180].
float ShortArc(float from, float to);

// Local position from `start` to `target` over `duration` s; `beforeStep` (may be empty) runs before
// every in-between write with whether the object was above y = 0 at the first step.
engine::Routine SlideLocal(engine::World& world, engine::Transform& t, engine::Vec3 start, engine::Vec3 target,
                           float duration, std::function<void(bool)> beforeStep = {});

// Rotation about z from `start` to `target` degrees over `duration` s. In-between steps write the local
// rotation, or the world rotation when `worldSteps`; the last step always writes the local rotation.
engine::Routine TurnZ(engine::World& world, engine::Transform& t, float start, float target, float duration,
                      bool worldSteps);

// Uniform local scale from `start` to `target` over `duration` s, beginning one frame after it starts.
engine::Routine ResizeUniform(engine::World& world, engine::Transform& t, float start, float target, float duration);
