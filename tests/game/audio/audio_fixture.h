// A world with the boot scene's audio set-up: a music object with one "music" track, a "Sound"
// object and the audio service over the shipped sounds, on SDL's dummy audio driver.
#pragma once

#include <gtest/gtest.h>

#include <SDL_mixer.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/platform/platform.h"
#include "engine/scene/assets.h"
#include "game/audio/audio_service.h"
#include "game/audio/music.h"
#include "game/audio/sounds.h"

namespace audio_test {

inline std::atomic<int> gHalts{0};  // sounds cut off or stopped while they played
inline void CountHalt(int) { ++gHalts; }

inline engine::AudioClipPtr Clip(const std::string& name) {
  std::string error;
  auto clip = engine::AssetStore::Instance().Load<const engine::AudioClip>("sounds/" + name + ".wav", error);
  EXPECT_TRUE(clip) << error;
  return clip;
}

// Every effect at base volume 1, except "wrong" and "button" at 0.8.
inline std::vector<Audio::Sound> EffectList() {
  std::vector<Audio::Sound> list;
  for (const auto& [name, value] : Services::kSoundGameNames)
    list.push_back({name, Clip(name), value == Services::SoundGame::wrong || value == Services::SoundGame::button ? 0.8f : 1.0f});
  return list;
}

// Adds T with its fields set before its creation hook runs, as a scene load does.
template <class T, class Setup>
T& AddConfigured(engine::SceneObject& object, Setup setup) {
  const bool active = object.ActiveSelf();
  object.SetActive(false);
  T& component = object.AddComponent<T>();
  setup(component);
  object.SetActive(active);
  return component;
}

class AudioFixture : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    engine::AssetStore::Instance().SetRoot(PUTAWAY_DEFAULT_ASSETS);
    ASSERT_TRUE(engine::AudioDevice::Open("dummy"));
    Mix_ChannelFinished(CountHalt);
  }
  static void TearDownTestSuite() {
    Mix_ChannelFinished(nullptr);
    engine::AudioDevice::Close();
  }
  void SetUp() override {
    musicObject = &world.CreateObject("Music");
    music = &AddConfigured<Audio::Music>(*musicObject, [](Audio::Music& m) {
      m.musics = {{"music", Clip("music"), 0.6f}};
    });
    soundObject = &world.CreateObject("Sound");
    service = std::make_unique<Services::AudioService>(music, EffectList(), *soundObject, platform);
    gHalts = 0;
  }
  void TearDown() override {
    service.reset();
    Mix_HaltChannel(-1);
  }

  engine::AudioSource& Effect(Services::SoundGame sound) {
    auto sources = soundObject->GetComponents<engine::AudioSource>();
    return *sources.at(static_cast<std::size_t>(sound));  // added in list order
  }
  engine::AudioSource& Track() { return *musicObject->GetComponent<engine::AudioSource>(); }
  int PlayingEffects() {
    int n = 0;
    for (auto* s : soundObject->GetComponents<engine::AudioSource>()) n += s->IsPlaying() ? 1 : 0;
    return n;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Frame(1.0 / 60);
  }
  // The boot scene's start: music volume, sound volume, vibration, music on, sound on.
  void StartAsBootDoes(float musicVolume = 1.0f, float soundVolume = 1.0f, bool vibrate = true) {
    service->SetMusicVolume(musicVolume);
    service->SoundVolume(soundVolume);
    service->VibrateOn(vibrate);
    service->MusicOn(true);
    service->SoundOn(true);
  }

  engine::World world;
  engine::Platform platform;
  engine::SceneObject* musicObject = nullptr;
  engine::SceneObject* soundObject = nullptr;
  Audio::Music* music = nullptr;
  std::unique_ptr<Services::AudioService> service;
};

}  // namespace audio_test
