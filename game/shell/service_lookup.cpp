#include "game/shell/service_lookup.h"

#include "engine/core/world.h"
#include "game/shell/constanst.h"
#include "game/shell/game_services.h"
#include "game/shell/input_service.h"

namespace Services {

GameServices* LookUpGameServices(engine::World& world) {
  engine::SceneObject* object = world.FindWithTag(Constanst::ServicesTag);
  // An object that carries the tag but not the registry is no registry either: without this the
  // caller would go on with a null registry.
  GameServices* services = object ? object->GetComponent<GameServices>() : nullptr;
  if (!services) {
    world.LoadScene(Constanst::EntryScene);
    return nullptr;
  }
  if (!services->GetService<InputService>()) world.LoadScene(Constanst::EntryScene);
  return services;
}

}  // namespace Services
