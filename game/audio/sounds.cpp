/*
 * Plays named effects from its own sources and keeps them at the service's sound volume times each
 * base volume. OnCreate builds the sources, Initialized subscribes to the service, and OnStart
 * brings the volumes up to date. Names without a source are ignored by the play, fade and stop
 * calls.
 */
#include "game/audio/sounds.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "game/audio/audio_service.h"

namespace Audio {

void Sounds::OnCreate() {
  AddSources(Object(), sounds, audioSources);
  for (const Sound& sound : sounds) soundVolumes[sound.Name] = sound.Volume;
}

// Unsubscribing comes before the handle is replaced, because the old ids belong to the old
// service. With null the component ends up following nothing.
void Sounds::Initialized(Services::AudioService* service) {
  Unsubscribe();
  audioService = engine::Ref<Services::AudioService>(service);
  if (!audioService) return;
  changedListener = service->OnSoundChanged.AddListener([this](bool isOn) { OnSoundChanged(isOn); });
  volumeListener = service->OnSoundVolumeChanged.AddListener([this](float volume) { OnSoundVolumeChanged(volume); });
}

void Sounds::OnStart() {
  if (!audioService) {
    engine::Log::Warning("sounds on '" + Object().Path() + "' have no audio service before their first frame");
    return;
  }
  // A volume set before the subscription raised no event here, so it is taken from the service
  // directly.
  const float volume = audioService->SoundVolume();
  for (auto& [name, source] : audioSources)
    if (source) source->SetVolume(volume * soundVolumes[name]);
}

void Sounds::OnDisable() { Unsubscribe(); }

void Sounds::Unsubscribe() {
  if (audioService) {
    if (changedListener) audioService->OnSoundChanged.RemoveListener(changedListener);
    if (volumeListener) audioService->OnSoundVolumeChanged.RemoveListener(volumeListener);
  }
  // Clearing both ids lets OnDisable and a later Initialized call this again without removing a
  // listener twice.
  changedListener = volumeListener = 0;
}

void Sounds::OnSoundChanged(bool isOn) {
  // Effects stopped by the switch are not brought back when it is turned on; they wait for the
  // next PlaySound.
  if (isOn) return;
  for (auto& [name, source] : audioSources)
    if (source) source->Stop();
}

void Sounds::OnSoundVolumeChanged(float volume) {
  // Computed from the base volume and not from the source's present one, so repeated changes do
  // not compound: base 0.8 at volume 0.5 gives 0.4, and back at 1 gives 0.8.
  for (auto& [name, source] : audioSources)
    if (source) source->SetVolume(soundVolumes[name] * volume);
}

void Sounds::PlaySound(const std::string& name) {
  if (engine::AudioSource* source = FindSource(audioSources, name)) source->Play();
}

void Sounds::FadeSound(const std::string& name, float time) {
  engine::AudioSource* source = FindSource(audioSources, name);
  if (!source) return;
  if (!source->IsPlaying()) source->Play();
  // With a step of 0.02 s, a 1 s fade from 0.8 lowers the source by 0.8 / 50 = 0.016 each time.
  // The routine gets a handle, not the bare pointer, because the source may go while it waits.
  StartRoutine(TimedFade(engine::Ref<engine::AudioSource>(source), time, GetWorld().GetTime().fixedDeltaTime));
}

void Sounds::StopSound(const std::string& name) {
  if (engine::AudioSource* source = FindSource(audioSources, name)) source->Stop();
}

bool Sounds::IsSoundPlaying(const std::string& name) const {
  engine::AudioSource* source = FindSource(audioSources, name);
  return source && source->IsPlaying();
}

void Sounds::Reflect(engine::TypeBuilder<Sounds>& t) {
  t.CustomField("sounds", [](Sounds& s, const engine::FieldValue& v, engine::LoadContext& ctx) {
    return ReadSoundList(v, s.sounds, ctx);
  });
}

}  // namespace Audio

PUTAWAY_REGISTER_COMPONENT_AS(Audio::Sounds, "Sounds")
