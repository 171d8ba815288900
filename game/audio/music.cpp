/*
 * Scales the tracks to the service's music volume and starts or stops them as its events arrive.
 * OnCreate has to fill the sources and base volumes before a volume can reach them, Initialized
 * subscribes, and OnStart applies the volume held by then. The two listener ids and the service
 * handle together tell whether there is anything to unsubscribe.
 */
#include "game/audio/music.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "game/audio/audio_service.h"

namespace Audio {

namespace {
// The fade is fixed at 150 waits of 0.01 s, its step computed as if each lasted 0.02 s: a 3 s fade
// reaches silence on its last step whatever the frame rate, as long as a frame is shorter than 0.02 s.
constexpr int kFadeSteps = 150;
constexpr float kFadeWait = 0.01f;
constexpr float kFadePeriod = 0.02f;
}  // namespace

void Music::OnCreate() {
  AddSources(Object(), musics, audioSources);
  for (const Sound& track : musics) musicVolumes[track.Name] = track.Volume;
}

// May be called again: the old listeners are removed while the handle still points to the service
// that holds them. A null service leaves the player detached.
void Music::Initialized(Services::AudioService* service) {
  Unsubscribe();
  audioService = engine::Ref<Services::AudioService>(service);
  if (!audioService) return;
  changedListener = service->OnMusicChanged.AddListener([this](bool isOn) { OnMusicChanged(isOn); });
  volumeListener = service->OnMusicVolumeChanged.AddListener([this](float volume) { OnMusicVolumeChanged(volume); });
}

void Music::OnStart() {
  if (!audioService) {
    engine::Log::Warning("music on '" + Object().Path() + "' has no audio service before its first frame");
    return;
  }
  // The subscription reports later changes only, so the volume already set is fetched here; until
  // then the sources hold their base volumes.
  const float volume = audioService->MusicVolume();
  for (auto& [name, source] : audioSources)
    if (source) source->SetVolume(volume * musicVolumes[name]);
}

void Music::OnDisable() { Unsubscribe(); }

// An id of 0 means not subscribed, so a second call removes nothing. When the service is already
// gone, only the ids are cleared.
void Music::Unsubscribe() {
  if (audioService) {
    if (changedListener) audioService->OnMusicChanged.RemoveListener(changedListener);
    if (volumeListener) audioService->OnMusicVolumeChanged.RemoveListener(volumeListener);
  }
  changedListener = volumeListener = 0;
}

void Music::OnMusicChanged(bool isOn) {
  if (isOn) return;  // the service starts "music" itself
  for (auto& [name, source] : audioSources)
    if (source) source->Stop();
}

void Music::OnMusicVolumeChanged(float volume) {
  for (auto& [name, source] : audioSources) {
    if (!source) continue;
    source->SetVolume(musicVolumes[name] * volume);
    // The volume is read back from the source, so a track whose base volume is 0 is not started
    // however high the music volume goes. Tracks already playing are left where they are.
    if (!source->IsPlaying() && source->Volume() > 0) {
      source->SetLoop(true);
      source->Play();
    }
  }
}

void Music::PlayMusic(const std::string& name) {
  engine::AudioSource* source = FindSource(audioSources, name);
  if (!source) return;
  source->SetLoop(true);
  source->Play();
}

// The time sets the size of a step, not the number of waits: 3 / 0.02 = 150, so a 3 s fade takes
// 1/150 of the starting volume at each step. A stopped track is started first, so there is
// something to fade.
void Music::FadeMusic(const std::string& name, float time) {
  engine::AudioSource* source = FindSource(audioSources, name);
  if (!source) return;
  if (!source->IsPlaying()) source->Play();
  StartRoutine(StepFade(engine::Ref<engine::AudioSource>(source), time, kFadePeriod, kFadeWait, kFadeSteps));
}

void Music::StopMusic(const std::string& name) {
  if (engine::AudioSource* source = FindSource(audioSources, name)) source->Stop();
}

bool Music::IsMusicPlaying(const std::string& name) const {
  engine::AudioSource* source = FindSource(audioSources, name);
  return source && source->IsPlaying();
}

void Music::Reflect(engine::TypeBuilder<Music>& t) {
  // Read through ReadSoundList and not as a plain field, so that a repeated track name fails the
  // load before OnCreate would meet it.
  t.CustomField("musics", [](Music& m, const engine::FieldValue& v, engine::LoadContext& ctx) {
    return ReadSoundList(v, m.musics, ctx);
  });
}

}  // namespace Audio

PUTAWAY_REGISTER_COMPONENT_AS(Audio::Music, "Music")
