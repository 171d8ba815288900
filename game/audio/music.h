// The music player: one looping audio source per configured track on its own (persistent) object,
// following the audio service's music switch and music volume. The game has one, whose one track is
// "music". Raising the volume from 0 starts a stopped track again; lowering it to 0 leaves the track
// running silently, so the music goes on where it was when the player turns it back up.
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

class Music : public engine::Component {
 public:
  std::vector<Sound> musics;
  engine::Ref<Services::AudioService> audioService;
  SourceMap audioSources;
  VolumeMap musicVolumes;

  // Keeps the service and follows its music switch and volume; the service's constructor calls it,
  // before this component's first frame.
  void Initialized(Services::AudioService* service);

  // Track operations ignore a name that is not configured.
  void PlayMusic(const std::string& name);
  void FadeMusic(const std::string& name, float time);
  void StopMusic(const std::string& name);
  bool IsMusicPlaying(const std::string& name) const;

  void OnCreate() override;
  void OnStart() override;
  void OnDisable() override;

  static void Reflect(engine::TypeBuilder<Music>& t);

 private:
  void OnMusicChanged(bool isOn);
  void OnMusicVolumeChanged(float volume);
  void Unsubscribe();

  engine::Event<bool>::ListenerId changedListener = 0;
  engine::Event<float>::ListenerId volumeListener = 0;
};

}  // namespace Audio
