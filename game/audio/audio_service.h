// The audio service: plays the sound effects by name, drives the music player and the vibration,
// and holds the volume, on/off and vibration settings for the run. It persists nothing: the player
// store keeps the settings and reports every change here through the callbacks the boot scene wires.
//
// Volume rules: an effect plays at sound volume × its base volume, set anew at every play; music at
// music volume × the track's base volume (the music player applies it). Volume 0 is how the game
// mutes: a muted effect is not started at all, while muted music keeps playing silently.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/handle.h"
#include "engine/core/scene_object.h"
#include "engine/platform/platform.h"
#include "game/audio/music.h"
#include "game/audio/sound.h"
#include "game/audio/sound_game.h"
#include "game/audio/tracks.h"

namespace Services {

class AudioService {
 public:
  static constexpr const char* MusicName = "music";

  engine::Event<bool> OnSoundChanged;
  engine::Event<float> OnSoundVolumeChanged;
  engine::Event<bool> OnMusicChanged;
  engine::Event<float> OnMusicVolumeChanged;

  // Adds one source per sound to `soundObject` (the persistent "Sound" object) and hands itself to
  // the music player. A sound name used twice is the construction failure: null, `error` set and
  // logged, nothing added, the music player not given the service.
  static std::shared_ptr<AudioService> Create(Audio::Music* music, const std::vector<Audio::Sound>& sounds,
                                              engine::SceneObject& soundObject, std::string& error,
                                              engine::Platform& platform = engine::Platform::Main());
  // As Create for a list known to be good (a scene's list, checked at load); a name used twice is
  // misuse and stops with an assertion.
  AudioService(Audio::Music* music, const std::vector<Audio::Sound>& sounds, engine::SceneObject& soundObject,
               engine::Platform& platform = engine::Platform::Main());
  ~AudioService();
  AudioService(const AudioService&) = delete;
  AudioService& operator=(const AudioService&) = delete;

  void PlaySoundGame(SoundGame sound);
  void PlayMusic();
  void FadeMusic(float time);
  void StopMusic();
  bool IsMusicPlaying() const;
  void StopAllSound();
  void SetMusicVolume(float volume);
  void SetSoundVolume(float volume);
  void SetVibrate(bool isOn);
  void Vibrate();

  float SoundVolume() const { return soundVolume; }
  void SoundVolume(float volume) { SetSoundVolume(volume); }
  float MusicVolume() const { return musicVolume; }
  void MusicVolume(float volume) { SetMusicVolume(volume); }
  bool SoundOn() const { return soundOn; }
  void SoundOn(bool on);
  bool MusicOn() const { return musicOn; }
  void MusicOn(bool on);
  bool VibrateOn() const { return vibrateOn; }
  void VibrateOn(bool on) { SetVibrate(on); }

  // For handles (the music player keeps one): reads as gone once the service is destroyed.
  const engine::LifeTokenPtr& Life() const { return life; }

 private:
  bool soundOn = false;
  bool musicOn = false;
  float soundVolume = 0.0f;
  float musicVolume = 0.0f;
  bool vibrateOn = false;
  engine::Ref<Audio::Music> music;
  Audio::SourceMap soundAudioSources;
  Audio::VolumeMap soundVolumes;

  engine::Platform& platform;
  std::set<std::string> reportedMissing;
  engine::LifeTokenPtr life = std::make_shared<engine::LifeToken>();
};

}  // namespace Services
