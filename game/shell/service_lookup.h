// How a scene controller finds the run's services at its creation. A scene opened without the boot
// scene having run has no registry, or one that was never finished; either way the player is sent to
// the boot scene, which builds a fresh registry and starts again from the main menu.
#pragma once

namespace engine {
class World;
}

namespace Services {

class GameServices;

// The registry, or null when there is none (the boot scene has then been requested and the caller
// skips the rest of its set-up). A registry without an InputService is returned as well, after the
// boot scene has been requested: the caller's set-up goes on and the scene is replaced after the frame.
GameServices* LookUpGameServices(engine::World& world);

}  // namespace Services
