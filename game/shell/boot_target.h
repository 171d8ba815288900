// Which scene the boot scene opens when it is done. A normal start goes on to the main menu; a run
// started on a scene that needs the services (`--scene SelectLevel`, `--scene 4`) boots first, as a
// real start does, and then opens that scene instead, once.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/system.h"

namespace engine {
class World;
}

namespace Entry {

// The main menu, the level select and the level scenes (named by their number) find their services
// in the registry that only the boot scene builds.
bool SceneNeedsServices(std::string_view name);

class BootTarget final : public engine::System {
 public:
  explicit BootTarget(engine::World& world) : System(world, engine::SystemOrder::Custom) {}
  // The scene to open after the boot, empty for the main menu.
  std::string sceneAfterBoot;
};

// The scene a run starts with when `requested` is asked for: the boot scene (with `requested` kept
// for after it) when `requested` needs the services, else `requested` itself.
std::string StartScene(engine::World& world, const std::string& requested);

// The scene the boot scene opens now: the kept one (forgotten once taken), else the main menu.
std::string TakeSceneAfterBoot(engine::World& world);

}  // namespace Entry
