// The settings panel: the sound toggle (on means sound and music are muted), the vibration toggle,
// and the buttons that restart the level or go back to the level select. Its toggles show the stored
// settings when the HUD initialises it, without raising their change events (a level must not
// vibrate or click when it opens).
#pragma once

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/handle.h"
#include "engine/scene/type_registry.h"
#include "engine/ui/widgets.h"

class Loading;

namespace Services {
class AudioService;
class PlayerService;
}  // namespace Services

class Setting : public engine::Component {
 public:
  engine::Ref<engine::Toggle> sound;
  engine::Ref<engine::Toggle> vib;
  Services::PlayerService* playerService = nullptr;
  Services::AudioService* audioService = nullptr;
  engine::Callback<> OnShowADS;
  engine::Callback<int> OnTelemetryEndLevel;
  engine::Ref<Loading> loading;

  void Initialize(Services::PlayerService* playerService, Services::AudioService* audioService,
                  engine::Ref<Loading> loading, engine::Callback<> OnShowADS, engine::Callback<int> OnTelemetryEndLevel);
  void ResetLevel();
  void Back();
  void SaveSoundVolume();
  void SaveVibration();

  static void Reflect(engine::TypeBuilder<Setting>& t);

 private:
  void PlayButton();
};
