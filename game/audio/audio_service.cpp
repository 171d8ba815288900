/*
 * Starts effects from a map of sources built once in the constructor, and passes the music calls
 * on to the player. The switches begin off and the volumes at 0, so the play calls do nothing
 * until the setters have run. The volume and on/off setters store their value first and raise
 * their event last, so a listener that reads the service back sees the new state.
 */
#include "game/audio/audio_service.h"

#include "engine/core/log.h"

namespace Services {

AudioService::AudioService(Audio::Music* musicPlayer, const std::vector<Audio::Sound>& sounds,
                           engine::SceneObject& soundObject, engine::Platform& platform)
    : music(musicPlayer), platform(platform) {
  PUTAWAY_ASSERT(!Audio::FindDuplicateName(sounds),
                 "the sound list names a sound twice: make the service with AudioService::Create, which reports it");
  // The player subscribes to this service's events and takes a handle on it here. Both the events
  // and the life token are members, so they already exist when the constructor body runs.
  if (music) music->Initialized(this);
  Audio::AddSources(soundObject, sounds, soundAudioSources);
  // The base volume is what the source holds, so a configured volume outside 0-1 counts as clamped.
  for (auto& [name, source] : soundAudioSources) soundVolumes[name] = source->Volume();

  // Gathers the absent names into one warning, such as "win, wrong". A gap is not fatal here
  // because PlaySoundGame copes with a name that has no source.
  std::string missing;
  for (const auto& [name, value] : kSoundGameNames)
    if (!soundAudioSources.count(name)) missing += std::string(missing.empty() ? "" : ", ") + name;
  if (!missing.empty()) engine::Log::Warning("audio: no sound is configured for " + missing);
}

std::shared_ptr<AudioService> AudioService::Create(Audio::Music* music, const std::vector<Audio::Sound>& sounds,
                                                   engine::SceneObject& soundObject, std::string& error,
                                                   engine::Platform& platform) {
  // Refused before the music player subscribes, so a failed construction leaves no listener behind.
  if (const std::string* name = Audio::FindDuplicateName(sounds)) {
    error = "audio: the sound name '" + *name + "' is used twice";
    engine::Log::Error(error);
    return nullptr;
  }
  return std::make_shared<AudioService>(music, sounds, soundObject, platform);
}

// The music player's handle can outlive the service. Marking the token makes its later Unsubscribe
// skip the destroyed events.
AudioService::~AudioService() { life->alive = false; }

void AudioService::PlaySoundGame(SoundGame sound) {
  // Written as "not greater than 0" so that a NaN volume also counts as muted. Returning here
  // skips the vibration below as well.
  if (!soundOn || !(soundVolume > 0)) return;
  const std::string name(SoundGameName(sound));
  engine::AudioSource* source = Audio::FindSource(soundAudioSources, name);
  if (!source) {
    // Bad configuration must not stop the game at the first press; it is said once per sound.
    if (reportedMissing.insert(name).second)
      engine::Log::Error("audio: cannot play '" + name + "': no sound is configured under that name");
    return;
  }
  // Sound volume 0.5 with a base of 0.8 plays at 0.4. The lookup cannot insert a new entry, since
  // the constructor stored a base volume for every name that has a source.
  source->SetVolume(soundVolume * soundVolumes[name]);
  source->Play();
  if (sound == SoundGame::wrong && vibrateOn) platform.Vibrate();
}

void AudioService::PlayMusic() {
  if (musicOn && musicVolume > 0 && music) music->PlayMusic(MusicName);
}

void AudioService::FadeMusic(float time) {
  if (musicOn && musicVolume > 0 && music) music->FadeMusic(MusicName, time);
}

void AudioService::StopMusic() {
  if (music) music->StopMusic(MusicName);
}

bool AudioService::IsMusicPlaying() const { return music && music->IsMusicPlaying(MusicName); }

void AudioService::StopAllSound() {
  for (auto& [name, source] : soundAudioSources) {
    if (source) source->Stop();
    engine::Log::Info("stoppp");
  }
}

void AudioService::SetMusicVolume(float volume) {
  musicVolume = volume;
  // The music player's listener rescales its sources here, and starts a stopped track when its
  // volume ends up above 0.
  OnMusicVolumeChanged.Invoke(volume);
}

void AudioService::SetSoundVolume(float volume) {
  soundVolume = volume;
  for (auto& [name, source] : soundAudioSources)
    if (source) source->SetVolume(volume * soundVolumes[name]);
  OnSoundVolumeChanged.Invoke(soundVolume);
}

void AudioService::SetVibrate(bool isOn) { vibrateOn = isOn; }

void AudioService::Vibrate() {
  if (vibrateOn) platform.Vibrate();
}

void AudioService::SoundOn(bool on) {
  soundOn = on;
  // Stops the effects only; switching back on resumes none of them, and the next PlaySoundGame
  // starts afresh.
  if (!on) StopAllSound();
  OnSoundChanged.Invoke(soundOn);
}

// Switching on at volume 0 stops the track instead of starting it; raising the volume later starts
// it through the player's volume listener. Switching off stops the one named track here, and the
// event then makes the player stop all of its tracks.
void AudioService::MusicOn(bool on) {
  musicOn = on;
  if (music) {
    if (on && musicVolume > 0)
      music->PlayMusic(MusicName);
    else
      music->StopMusic(MusicName);
  }
  OnMusicChanged.Invoke(musicOn);
}

}  // namespace Services
