// The base of the level controllers of levels 1, 2, 3, 4, 6 and 7. It holds what those levels share:
// the pointer routing (level_routing.h), the service wiring done at creation (InintService), the
// HUD's pause requests, and the two flags every level's per-frame step tests first.
//
// A level controller derives from it, calls InintService() as the first step of its OnCreate, and
// starts its OnUpdate with `if (IsFrameGuarded()) return;`. Its Reflect inherits these fields:
//
//   static void Reflect(engine::TypeBuilder<Scene2Controller>& t) {
//     t.Inherit<SceneAbstract>().Field("groupObjects", &Scene2Controller::groupObjects);
//   }
//
// A pause request takes effect 0.7 s of game time after it was made. Requests never cancel each other:
// each one writes its own value when its own delay is over, so the last request made wins last.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/type_registry.h"
#include "game/audio/sound_game.h"
#include "game/levels/level_routing.h"
#include "game/toolkit/animation_controller.h"
#include "game/toolkit/object_behavior.h"

class GameView;
class TelemetryService;

namespace Services {
class AdsService;
class AudioService;
class GameService;
class GameServices;
class InputService;
class PlayerService;
}  // namespace Services

class SceneAbstract : public engine::Component {
 public:
  static constexpr float PauseDelaySeconds = 0.7f;

  // --- scene data ---
  engine::Ref<GameView> view;
  std::vector<engine::Ref<Actions>> actions;
  std::uint32_t layerMask = engine::kDefaultLayerMask;  // levels 2, 3, 4 and 7 set their own
  engine::Ref<AnimationController> animationController;

  // --- set by InintService; owned by the registry, which outlives every level scene ---
  Services::InputService* inputService = nullptr;
  Services::GameServices* gameServices = nullptr;
  Services::AudioService* audioService = nullptr;
  Services::AdsService* adsService = nullptr;
  Services::PlayerService* playerService = nullptr;
  Services::GameService* gameService = nullptr;
  TelemetryService* telemetryService = nullptr;

  bool isPauseGame = false;
  bool isWin = false;

  // The collider pressed in the current gesture (none between gestures).
  const engine::Ref<engine::Collider2D>& curColl() const { return routing.curColl; }

  // Fetches the services, wires the HUD to them and to PauseGame, and hands the animation controller
  // the level's sound handler. Without a finished registry the boot scene has been requested and
  // nothing else is wired.
  void InintService();
  void PlaySound(SoundGame sound);
  // The HUD's pause callback: starts a Pausing sequence and returns at once.
  void PauseGame(bool isPause);
  engine::Routine Pausing(bool isPause);
  // Each level's win rule; it calls it itself from its per-frame step.
  virtual void CheckWin() = 0;

  // The frame guard: true when the level does nothing more this frame (paused, won, or time stopped).
  bool IsFrameGuarded() const;

  static void Reflect(engine::TypeBuilder<SceneAbstract>& t);

 protected:
  void Action(float distance, std::optional<std::uint32_t> mask = std::nullopt);
  void Action2(float distance, std::optional<std::uint32_t> mask = std::nullopt);

 private:
  LevelRouting routing;
};
