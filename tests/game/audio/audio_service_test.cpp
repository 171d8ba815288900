/*
 * Drives the audio service through the shared fixture: switches and volumes go in through its
 * setters, and the tests read back which sources play, how loud they are and how many vibrations
 * the platform counted. A new service is silent, so the tests on the fixture's service call
 * StartAsBootDoes before they expect anything to play. Effects and music have separate switches
 * and volumes, and a sound needs both its switch on and its volume above 0. The last two tests
 * build a service in a world of their own, because they need a sound list with gaps or a repeated
 * name.
 */
#include <gtest/gtest.h>

#include "audio_fixture.h"
#include "engine/core/log.h"

using Services::SoundGame;

namespace audio_test {
namespace {

using AudioServiceTest = AudioFixture;

TEST_F(AudioServiceTest, StartsSilentUntilTheBootSceneSwitchesItOn) {
  EXPECT_FALSE(service->SoundOn());
  EXPECT_FALSE(service->MusicOn());
  EXPECT_EQ(service->SoundVolume(), 0.0f);
  EXPECT_EQ(service->MusicVolume(), 0.0f);
  // The sources exist from construction on, before anything is switched on. The refused play below
  // is therefore due to the switch and the volume, not to a missing source.
  EXPECT_EQ(soundObject->GetComponents<engine::AudioSource>().size(), 15u);
  service->PlaySoundGame(SoundGame::button);
  EXPECT_EQ(PlayingEffects(), 0);
  StartAsBootDoes();
  EXPECT_TRUE(service->IsMusicPlaying());
  service->PlaySoundGame(SoundGame::button);
  EXPECT_TRUE(Effect(SoundGame::button).IsPlaying());
}

TEST_F(AudioServiceTest, VolumeZeroStartsNothingAndNeverVibrates) {
  StartAsBootDoes(1.0f, 0.0f, true);
  // The loop includes wrong, the effect that vibrates when it is audible. With vibration on, a
  // count of 0 shows that the volume is checked before the phone is shaken.
  for (const auto& [name, sound] : Services::kSoundGameNames) service->PlaySoundGame(sound);
  EXPECT_EQ(PlayingEffects(), 0);
  EXPECT_EQ(platform.VibrationCount(), 0);
}

TEST_F(AudioServiceTest, SoundOffStartsNothing) {
  StartAsBootDoes();
  service->SoundOn(false);
  service->PlaySoundGame(SoundGame::wrong);
  EXPECT_EQ(PlayingEffects(), 0);
  EXPECT_EQ(platform.VibrationCount(), 0);
}

TEST_F(AudioServiceTest, WrongVibratesOnceOnlyWhileVibrationIsOn) {
  StartAsBootDoes(1.0f, 1.0f, true);
  service->PlaySoundGame(SoundGame::wrong);
  EXPECT_TRUE(Effect(SoundGame::wrong).IsPlaying());
  EXPECT_EQ(platform.VibrationCount(), 1);
  service->PlaySoundGame(SoundGame::correct);  // other sounds never vibrate
  EXPECT_EQ(platform.VibrationCount(), 1);
  // SetVibrate and VibrateOn set the same switch, and a direct Vibrate obeys it too: the call
  // after false leaves the count at 1, the call after true raises it to 2.
  service->SetVibrate(false);
  service->PlaySoundGame(SoundGame::wrong);
  EXPECT_TRUE(Effect(SoundGame::wrong).IsPlaying());
  EXPECT_EQ(platform.VibrationCount(), 1);
  service->Vibrate();
  EXPECT_EQ(platform.VibrationCount(), 1);
  service->VibrateOn(true);
  service->Vibrate();
  EXPECT_EQ(platform.VibrationCount(), 2);
}

// The base volumes are 0.8 for wrong and button and 1.0 for win. At sound volume 0.5 that gives
// 0.5 × 0.8 = 0.4 and 0.5 × 1.0 = 0.5.
TEST_F(AudioServiceTest, EffectVolumeIsSoundVolumeTimesBaseVolume) {
  std::vector<float> heard;
  // Subscribed before the boot steps, so the list holds the boot's 1.0 as well as the later 0.5,
  // one call per change.
  service->OnSoundVolumeChanged.AddListener([&](float v) { heard.push_back(v); });
  StartAsBootDoes(1.0f, 1.0f);
  EXPECT_FLOAT_EQ(Effect(SoundGame::wrong).Volume(), 0.8f);
  service->SetSoundVolume(0.5f);
  EXPECT_FLOAT_EQ(Effect(SoundGame::wrong).Volume(), 0.4f);
  EXPECT_FLOAT_EQ(Effect(SoundGame::win).Volume(), 0.5f);
  EXPECT_EQ(heard, (std::vector<float>{1.0f, 0.5f}));
  // Applied anew at play, whatever the source was set to since.
  Effect(SoundGame::button).SetVolume(1.0f);
  service->PlaySoundGame(SoundGame::button);
  EXPECT_FLOAT_EQ(Effect(SoundGame::button).Volume(), 0.4f);
}

TEST_F(AudioServiceTest, PlayingAgainRestartsTheEffect) {
  StartAsBootDoes();
  service->PlaySoundGame(SoundGame::win);
  // Reset after the first play, so that only halts caused by the second one are counted.
  gHalts = 0;
  service->PlaySoundGame(SoundGame::win);
  EXPECT_EQ(gHalts, 1);  // the first play was cut off for the second
  EXPECT_TRUE(Effect(SoundGame::win).IsPlaying());
}

TEST_F(AudioServiceTest, SoundOffStopsEveryEffectAndSaysSoOncePerSound) {
  StartAsBootDoes();
  std::vector<bool> changed;
  service->OnSoundChanged.AddListener([&](bool on) { changed.push_back(on); });
  service->PlaySoundGame(SoundGame::win);
  service->PlaySoundGame(SoundGame::paperFly);
  engine::LogCapture log;
  service->SoundOn(false);
  EXPECT_EQ(PlayingEffects(), 0);
  // The message comes once for each of the 15 sources, not just for the two that were playing,
  // while listeners hear of the switch a single time.
  EXPECT_EQ(log.Count("stoppp"), 15);
  EXPECT_EQ(changed, std::vector<bool>{false});
}

TEST_F(AudioServiceTest, MusicOnWithVolumeZeroStopsTheMusicAndStillTellsListeners) {
  StartAsBootDoes(1.0f);
  ASSERT_TRUE(service->IsMusicPlaying());
  std::vector<bool> changed;
  service->OnMusicChanged.AddListener([&](bool on) { changed.push_back(on); });
  service->SetMusicVolume(0.0f);
  EXPECT_TRUE(service->IsMusicPlaying());  // muted music keeps running silently
  EXPECT_EQ(Track().Volume(), 0.0f);
  // Switching music on at volume 0 stops the running track, yet listeners get the value of the
  // switch, true, and not whether music is heard.
  service->MusicOn(true);
  EXPECT_FALSE(service->IsMusicPlaying());
  EXPECT_EQ(changed, std::vector<bool>{true});
  service->PlayMusic();  // does nothing while muted
  EXPECT_FALSE(service->IsMusicPlaying());
}

TEST_F(AudioServiceTest, PlayMusicRestartsTheTrackAndKeepsItLooping) {
  StartAsBootDoes(1.0f);
  ASSERT_TRUE(service->IsMusicPlaying());
  gHalts = 0;
  service->PlayMusic();
  EXPECT_EQ(gHalts, 1);
  EXPECT_TRUE(service->IsMusicPlaying());
  EXPECT_TRUE(Track().Loop());
  service->StopMusic();
  EXPECT_FALSE(service->IsMusicPlaying());
  // The volume is still 1 here, so it is the switch alone that makes PlayMusic refuse.
  service->MusicOn(false);
  service->PlayMusic();
  EXPECT_FALSE(service->IsMusicPlaying());
}

TEST_F(AudioServiceTest, MissingSoundIsReportedOnceAndPlaysNothing) {
  engine::World other;
  engine::Platform quiet;
  engine::SceneObject& sounds = other.CreateObject("Sound");
  engine::LogCapture log;
  log.ExpectErrors();
  // No music player and a single configured sound: the constructor accepts both and reports the
  // missing sounds together in one message.
  Services::AudioService partial(nullptr, {{"button", Clip("button"), 1.0f}}, sounds, quiet);
  EXPECT_EQ(log.Count("audio: no sound is configured for correct, win, wrong"), 1);
  partial.SoundOn(true);
  partial.SetSoundVolume(1.0f);
  partial.SetVibrate(true);
  partial.PlaySoundGame(SoundGame::wrong);
  partial.PlaySoundGame(SoundGame::wrong);
  EXPECT_EQ(log.Count("audio: cannot play 'wrong': no sound is configured under that name"), 1);
  // Sound, volume and vibration are all on, so only the missing entry can have held the vibration
  // back. The two plays also logged just one error between them.
  EXPECT_EQ(quiet.VibrationCount(), 0);
  partial.PlaySoundGame(SoundGame::button);
  EXPECT_TRUE(sounds.GetComponent<engine::AudioSource>()->IsPlaying());
  // Without a music player the music operations do nothing.
  partial.MusicOn(true);
  partial.PlayMusic();
  partial.FadeMusic(1.0f);
  EXPECT_FALSE(partial.IsMusicPlaying());
}

// The two entries have different clips, so it is the name alone that must be unique. Create
// returns null, puts the reason in error and logs the same text.
TEST_F(AudioServiceTest, DuplicateSoundNameFailsConstructionAndAddsNothing) {
  engine::World other;
  engine::SceneObject& sounds = other.CreateObject("Sound");
  engine::SceneObject& musicHolder = other.CreateObject("Music");
  auto& player = musicHolder.AddComponent<Audio::Music>();
  std::vector<Audio::Sound> list{{"button", Clip("button"), 1.0f}, {"button", Clip("win"), 1.0f}};
  engine::LogCapture log;
  log.ExpectErrors();
  std::string error;
  EXPECT_EQ(Services::AudioService::Create(&player, list, sounds, error, platform), nullptr);
  EXPECT_EQ(error, "audio: the sound name 'button' is used twice");
  EXPECT_TRUE(log.Contains(error));
  EXPECT_TRUE(sounds.GetComponents<engine::AudioSource>().empty());
  // The player must not be left tied to a service that was never created, so the names have to be
  // checked before sources are added or the player is linked.
  EXPECT_FALSE(player.audioService.IsValid());
}

}  // namespace
}  // namespace audio_test
