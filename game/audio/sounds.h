// The sound player: the music player's twin for one-shot effects. It follows the sound switch and
// sound volume, never restarts a track by itself, and fades at the fixed physics step. No scene of
// the game carries one (the audio service plays the effects from its own sources); whoever adds one
// must call Initialized with the audio service before its first frame.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/handle.h"
#include "engine/scene/type_registry.h"
#include "game/audio/sound.h"
#include "game/audio/tracks.h"

namespace Services {
class AudioService;
}

namespace Audio {

class Sounds : public engine::Component {
 public:
  std::vector<Sound> sounds;
  engine::Ref<Services::AudioService> audioService;
  SourceMap audioSources;
  VolumeMap soundVolumes;

  void Initialized(Services::AudioService* service);

  void PlaySound(const std::string& name);
  void FadeSound(const std::string& name, float time);
  void StopSound(const std::string& name);
  bool IsSoundPlaying(const std::string& name) const;

  void OnCreate() override;
  void OnStart() override;
  void OnDisable() override;

  static void Reflect(engine::TypeBuilder<Sounds>& t);

 private:
  void OnSoundChanged(bool isOn);
  void OnSoundVolumeChanged(float volume);
  void Unsubscribe();

  engine::Event<bool>::ListenerId changedListener = 0;
  engine::Event<float>::ListenerId volumeListener = 0;
};

}  // namespace Audio
