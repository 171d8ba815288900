/*
 * Ties the audio source component to its scene fields, its world and the application pause. Scene
 * values go through the same setters as calls from code, so a loaded volume is clamped too. Play
 * checks the component's state before the player takes over, while pausing goes straight to the
 * shared device.
 */
#include "engine/audio/audio_source.h"

#include "engine/audio/audio_device.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/scene/type_registry.h"

namespace engine {

void AudioSource::OnCreate() {
  // Called for its effect, not its result: the world has an AudioSystem to hear application pauses
  // before playOnCreate can start a sound.
  GetWorld().GetSystem<AudioSystem>();
  if (playOnCreate) Play();
}

void AudioSource::Play() {
  if (!IsActiveAndEnabled()) {
    Log::Warning("audio: cannot play the disabled or inactive audio source on '" + Object().Path() + "'");
    return;
  }
  player.Play();
}

void AudioSource::Reflect(TypeBuilder<AudioSource>& t) {
  t.CustomField("clip",
                [](AudioSource& s, const FieldValue& v, LoadContext& ctx) {
                  AudioClipPtr clip;
                  // A value that cannot be read returns before the setter, so the source keeps the
                  // clip it had.
                  if (!FieldCodec<AudioClipPtr>::Read(v, clip, ctx)) return false;
                  s.SetClip(std::move(clip));
                  return true;
                })
      .CustomField("volume",
                   [](AudioSource& s, const FieldValue& v, LoadContext& ctx) {
                     float volume = 1;
                     if (!FieldCodec<float>::Read(v, volume, ctx)) return false;
                     s.SetVolume(volume);
                     return true;
                   })
      .CustomField("loop",
                   [](AudioSource& s, const FieldValue& v, LoadContext& ctx) {
                     bool on = false;
                     if (!FieldCodec<bool>::Read(v, on, ctx)) return false;
                     s.SetLoop(on);
                     return true;
                   })
      .Field("playOnCreate", &AudioSource::playOnCreate)
      .Method("Play", &AudioSource::Play)
      .Method("Stop", &AudioSource::Stop);
}

PUTAWAY_REGISTER_COMPONENT(AudioSource)

AudioSystem::~AudioSystem() { AudioDevice::SetPaused(false); }

// The paused state belongs to the device, not to one world, so the destructor lifts it lest it
// outlive the system.
void AudioSystem::OnApplicationPause(bool paused) { AudioDevice::SetPaused(paused); }

}  // namespace engine
