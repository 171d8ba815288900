// The service registry component. It sits on the one scene object tagged "Services" that the boot
// scene makes and that outlives every scene load, owns the container of the run's services, and
// relays the application's destruction and pause notifications to the services that asked for them.
#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/scene/type_registry.h"
#include "game/shell/game_service_container.h"

namespace engine {
class World;
}

namespace Services {

class GameServices : public engine::Component {
 public:
  // Raised once, when the registry's scene object is destroyed (in practice: the end of the run).
  engine::Event<> OnDestroyAction;
  // Raised with true when the application is paused, with false when it comes back.
  engine::Event<bool> OnApplicationPauseAction;
  // Made with the component, before anything can ask it for a service.
  GameServiceContainer gameServiceContainer;

  template <class T>
  void AddService(std::shared_ptr<T> provider) {
    gameServiceContainer.AddService<T>(std::move(provider));
  }
  // A type that was never added yields null, never a failure.
  template <class T>
  T* GetService() const {
    return gameServiceContainer.GetService<T>();
  }

  void OnStart() override;
  void OnApplicationPause(bool paused) override;
  void OnDestroy() override;

  static void Reflect(engine::TypeBuilder<GameServices>&) {}
};

// The registry object as the boot scene makes it: "GameServices", tagged "Services", at the top level.
GameServices& CreateGameServices(engine::World& world);

}  // namespace Services
