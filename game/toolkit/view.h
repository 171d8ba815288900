// What the toolkit asks of the camera: the pointer in world units and the half extents of the view.
#pragma once

#include "engine/core/math.h"

namespace engine {
class World;
}

// The primary pointer's screen position converted with the main camera (the origin when there is none).
engine::Vec3 PointerWorldPosition(engine::World& world);
// Half the width and half the height of the main camera's view, in world units.
engine::Vec2 ViewHalfExtents(engine::World& world);
// The clamp the movement limits use: lo if below, else hi if above, else v.
inline float ClampLimit(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
// The same clamp on x, y and z into a world-space box.
inline engine::Vec3 ClampIntoBounds(engine::Vec3 p, const engine::Bounds& b) {
  engine::Vec3 lo = b.Min(), hi = b.Max();
  return {ClampLimit(p.x, lo.x, hi.x), ClampLimit(p.y, lo.y, hi.y), ClampLimit(p.z, lo.z, hi.z)};
}
