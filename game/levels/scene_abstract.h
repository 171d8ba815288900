// The level base of the group levels, as far as they need it until the shared level base lands: the
// service look-up, the pause requests, the frame guard, the pointer routing and the win hand-over.
// (Stand-in: replaced by the common SceneAbstract, whose interface it follows.)
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/component.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/type_registry.h"
#include "game/audio/sound_game.h"
#include "game/levels/level_routing.h"
#include "game/toolkit/animation_controller.h"
#include "game/toolkit/object_behavior.h"

namespace Services {
class GameServices;
class InputService;
class AudioService;
}  // namespace Services

class SceneAbstract : public engine::Component {
 public:
  std::vector<engine::Ref<Actions>> actions;
  std::uint32_t layerMask = engine::kDefaultLayerMask;
  engine::Ref<AnimationController> animationController;
  Services::InputService* inputService = nullptr;
  Services::GameServices* gameServices = nullptr;
  Services::AudioService* audioService = nullptr;
  bool isPauseGame = false;
  bool isWin = false;

  void InintService();
  void PlaySound(SoundGame sound);
  void PauseGame(bool isPause);
  virtual void CheckWin() = 0;

  static void Reflect(engine::TypeBuilder<SceneAbstract>& t);

 protected:
  // The frame guard: false while paused, after the win, or while time stands still.
  bool FrameGuard() const;
  void Action(float distance, std::optional<std::uint32_t> mask = std::nullopt);
  void Action2(float distance, std::optional<std::uint32_t> mask = std::nullopt);
  void ShowWin();

 private:
  engine::Routine Pausing(bool isPause);
  LevelRouting routing;
};
