#include "game/shell/game_services.h"

#include "engine/core/world.h"
#include "game/shell/constanst.h"

namespace Services {

// Marked here rather than at creation: the boot scene stays at least a second, so the mark is in place
// before the first scene change, and a registry placed in a scene file gets it the same way.
void GameServices::OnStart() { GetWorld().MarkPersistent(Object()); }

void GameServices::OnApplicationPause(bool paused) { OnApplicationPauseAction.Invoke(paused); }

void GameServices::OnDestroy() { OnDestroyAction.Invoke(); }

GameServices& CreateGameServices(engine::World& world) {
  engine::SceneObject& object = world.CreateObject("GameServices");
  object.SetTag(Constanst::ServicesTag);
  return object.AddComponent<GameServices>();
}

}  // namespace Services

PUTAWAY_REGISTER_COMPONENT_AS(Services::GameServices, "GameServices")
