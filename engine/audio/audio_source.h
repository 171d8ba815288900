// The audio source component: a clip, a volume (kept within 0 to 1), a loop flag and
// play-on-creation (off unless the scene says so), played through one mixer channel (AudioPlayer).
// Play always starts from the beginning, restarting a playing source. Disabling the component,
// deactivating its object or destroying it stops the sound, as nothing of a disabled object runs.
//
// Scene fields: "clip" (a path under assets/, e.g. "sounds/win.wav"), "volume", "loop",
// "playOnCreate". Bindable methods: "Play", "Stop".
#pragma once

#include "engine/audio/audio_player.h"
#include "engine/core/component.h"
#include "engine/core/system.h"

namespace engine {

template <class T>
class TypeBuilder;

class AudioSource : public Component {
 public:
  void SetClip(AudioClipPtr clip) { player.SetClip(std::move(clip)); }
  const AudioClipPtr& Clip() const { return player.Clip(); }
  void SetVolume(float volume) { player.SetVolume(volume); }
  float Volume() const { return player.Volume(); }
  // Read when play starts: set it before Play.
  void SetLoop(bool on) { player.SetLoop(on); }
  bool Loop() const { return player.Loop(); }
  void SetPlayOnCreate(bool on) { playOnCreate = on; }
  bool PlayOnCreate() const { return playOnCreate; }

  void Play();
  void Stop() { player.Stop(); }
  bool IsPlaying() const { return player.IsPlaying(); }

  void OnCreate() override;
  void OnDisable() override { player.Stop(); }
  void OnDestroy() override { player.Stop(); }

  static void Reflect(TypeBuilder<AudioSource>& t);

 private:
  AudioPlayer player;
  bool playOnCreate = false;
};

// Holds every sound while the application is paused (background, focus loss, a full-screen ad) and
// lets them go on where they were when it comes back. Made by the first audio source of a world.
class AudioSystem : public System {
 public:
  explicit AudioSystem(World& world) : System(world, SystemOrder::Audio) {}
  ~AudioSystem() override;
  void OnApplicationPause(bool paused) override;
};

}  // namespace engine
