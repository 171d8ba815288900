/*
 * Carries out what drivers ask of the world: pointer events and back presses are queued for the
 * coming frame, while a background change goes to the System pause source.
 */
#include "engine/input/pointer_driver.h"

#include "engine/core/world.h"
#include "engine/input/back_key.h"

namespace engine {

void DriverOutput::Push(PointerEvent event) { world.Input().Push(event); }

void DriverOutput::SetInBackground(bool inBackground) { world.SetApplicationPaused(inBackground); }

void DriverOutput::PressBack() { world.GetSystem<BackKey>().Press(); }

void PointerDrivers::BeforeFrame(World& world, const DriverTick& tick) {
  DriverOutput out(world);
  for (PointerDriver* d : order) d->BeforeFrame(world, tick, out);
}

}  // namespace engine
