/*
 * Checks the players that follow the audio service: one for music, one for named effects, and at
 * the end the reading of a track list from a scene file. The service announces volume and switch
 * changes as events, and each player turns them into the volume, start and stop of its own
 * sources, scaled by each entry's base volume. Fades run as routines that move on only while the
 * world runs frames, so the tests count frames to know how far a fade has come. Raising the volume
 * from 0 starts a stopped music track, but it never starts an effect.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "audio_fixture.h"
#include "engine/core/log.h"
#include "engine/scene/scene_loader.h"
#include "tests/support/temp_dir.h"

namespace audio_test {
namespace {

using MusicTest = AudioFixture;

TEST_F(MusicTest, FirstFrameAppliesTheServicesMusicVolume) {
  Frames(1);
  EXPECT_EQ(Track().Volume(), 0.0f);  // the service starts at music volume 0
  EXPECT_FALSE(Track().IsPlaying());  // no source plays by itself
  // The music switch was not turned on in this test: the rise in volume is enough to start the
  // track.
  service->SetMusicVolume(0.5f);
  EXPECT_FLOAT_EQ(Track().Volume(), 0.3f);  // 0.5 × base 0.6
  EXPECT_TRUE(Track().IsPlaying());         // raised above 0: the stopped track starts
  EXPECT_TRUE(Track().Loop());
}

TEST_F(MusicTest, VolumeToZeroKeepsPlayingAndBackUpRestartsAStoppedTrack) {
  StartAsBootDoes(1.0f);
  EXPECT_FLOAT_EQ(Track().Volume(), 0.6f);
  service->SetMusicVolume(0.0f);
  EXPECT_TRUE(Track().IsPlaying());
  EXPECT_EQ(Track().Volume(), 0.0f);
  // Stopped and taken out of its loop by hand, so the next rise from 0 has to start the track and
  // also turn looping back on.
  music->StopMusic("music");
  Track().SetLoop(false);
  service->SetMusicVolume(1.0f);
  EXPECT_TRUE(Track().IsPlaying());
  EXPECT_TRUE(Track().Loop());
  EXPECT_FLOAT_EQ(Track().Volume(), 0.6f);
}

TEST_F(MusicTest, MusicSwitchStopsEveryTrackButStartsNone) {
  // A second music object with two tracks, so "every" is more than the first one.
  engine::SceneObject& object = world.CreateObject("Two tracks");
  Audio::Music& two = AddConfigured<Audio::Music>(object, [](Audio::Music& m) {
    m.musics = {{"calm", Clip("music"), 0.6f}, {"busy", Clip("clothEffect"), 0.6f}};
  });
  // Ties the second player to the same service, so one event reaches both players.
  two.Initialized(service.get());
  StartAsBootDoes(1.0f);
  two.PlayMusic("calm");
  two.PlayMusic("busy");
  ASSERT_TRUE(music->IsMusicPlaying("music"));
  ASSERT_TRUE(two.IsMusicPlaying("calm") && two.IsMusicPlaying("busy"));
  // The event is raised directly and not through MusicOn, so the service's own handling stays out
  // of it and the stop must come from the players' listeners.
  service->OnMusicChanged.Invoke(false);
  EXPECT_FALSE(music->IsMusicPlaying("music"));
  EXPECT_FALSE(two.IsMusicPlaying("calm"));
  EXPECT_FALSE(two.IsMusicPlaying("busy"));
  service->OnMusicChanged.Invoke(true);
  EXPECT_FALSE(music->IsMusicPlaying("music"));
  EXPECT_FALSE(two.IsMusicPlaying("calm"));
  EXPECT_FALSE(two.IsMusicPlaying("busy"));
}

TEST_F(MusicTest, ThreeSecondFadeLowersByEqualStepsThenStopsAndRestores) {
  StartAsBootDoes(1.0f);
  ASSERT_FLOAT_EQ(Track().Volume(), 0.6f);
  service->FadeMusic(3.0f);
  // A step is 0.6 / 150 = 0.004, so after 149 frames 0.004 is left and the track still plays.
  // Frame 150 stops it and puts 0.6 back, so that the next play is not silent. As each wait takes
  // a whole frame, the fade of 3 s is over after 150 / 60 = 2.5 s.
  for (int step = 1; step < 150; ++step) {
    Frames(1);  // each 0.01 s wait lasts one 1/60 s frame
    ASSERT_NEAR(Track().Volume(), 0.6f - 0.004f * static_cast<float>(step), 1e-4f) << step;
    ASSERT_TRUE(Track().IsPlaying()) << step;
  }
  Frames(1);
  EXPECT_FALSE(Track().IsPlaying());
  EXPECT_FLOAT_EQ(Track().Volume(), 0.6f);
}

TEST_F(MusicTest, ShortFadeReachesSilenceEarlyButStillTakes150Steps) {
  StartAsBootDoes(1.0f);
  music->FadeMusic("music", 1.0f);
  Frames(50);
  EXPECT_NEAR(Track().Volume(), 0.0f, 1e-5f);
  EXPECT_TRUE(Track().IsPlaying());
  // 50 + 99 = 149 frames: the track has been silent for a while but still counts as playing. Only
  // the 150th step stops it and restores its volume.
  Frames(99);
  EXPECT_TRUE(Track().IsPlaying());
  Frames(1);
  EXPECT_FALSE(Track().IsPlaying());
  EXPECT_FLOAT_EQ(Track().Volume(), 0.6f);
}

TEST_F(MusicTest, FadeStartsATrackThatIsNotPlaying) {
  service->SetMusicVolume(1.0f);
  Track().SetLoop(false);
  music->FadeMusic("music", 3.0f);
  EXPECT_TRUE(Track().IsPlaying());
  EXPECT_FALSE(Track().Loop());  // its loop setting is left as it was
}

TEST_F(MusicTest, UnknownTrackNamesAreIgnored) {
  StartAsBootDoes(1.0f);
  music->PlayMusic("jingle");
  music->FadeMusic("jingle", 1.0f);
  music->StopMusic("jingle");
  EXPECT_FALSE(music->IsMusicPlaying("jingle"));
  EXPECT_TRUE(music->IsMusicPlaying("music"));
  // A fade of an unknown name must not leave a routine running, and the track that does exist
  // plays on untouched.
  EXPECT_EQ(world.Routines().RunningCount(), 0);
}

TEST_F(MusicTest, DisabledPlayerNoLongerFollowsTheService) {
  StartAsBootDoes(1.0f);
  music->SetEnabled(false);
  service->SetMusicVolume(0.5f);
  // Still 1.0 × 0.6. A player that went on listening would now be at 0.5 × 0.6 = 0.3.
  EXPECT_FLOAT_EQ(Track().Volume(), 0.6f);
  EXPECT_EQ(service->OnMusicVolumeChanged.ListenerCount(), 0);
}

TEST_F(MusicTest, PlayerOutlivingTheServiceIsSafe) {
  StartAsBootDoes(1.0f);
  // The service goes first. The player's reference then reports itself invalid, which lets its
  // teardown below cope without a service to unsubscribe from.
  service.reset();
  EXPECT_FALSE(music->audioService.IsValid());
  engine::LogCapture log;
  world.Destroy(*musicObject);  // unsubscribing from a service that is gone
  Frames(1);
}

// --- the sound player ---

struct SoundsTest : AudioFixture {
  // Owned by the world through its scene object; the pointer is good for as long as that object
  // lives.
  Audio::Sounds* player = nullptr;
  void SetUp() override {
    // Has to come first, since the service handed to the player below belongs to the fixture.
    AudioFixture::SetUp();
    engine::SceneObject& holder = world.CreateObject("Effects");
    player = &AddConfigured<Audio::Sounds>(holder, [](Audio::Sounds& s) {
      s.sounds = {{"whoosh", Clip("windyEffect"), 0.5f}, {"pop", Clip("button"), 1.0f}};
    });
    player->Initialized(service.get());
  }
  // Sources follow the order of the list: 0 is whoosh with base volume 0.5, 1 is pop with base
  // volume 1. An index past the end throws.
  engine::AudioSource& Source(int i) { return *player->Object().GetComponents<engine::AudioSource>().at(i); }
};

TEST_F(SoundsTest, FollowsTheSoundVolumeWithoutStartingAnything) {
  service->SetSoundVolume(0.8f);
  Frames(1);
  EXPECT_FLOAT_EQ(Source(0).Volume(), 0.4f);
  // Down to 0 and up again: the same rise that starts a stopped music track leaves an effect
  // alone, and only its volume follows, 1.0 × 0.5 = 0.5.
  service->SetSoundVolume(0.0f);
  service->SetSoundVolume(1.0f);
  EXPECT_FLOAT_EQ(Source(0).Volume(), 0.5f);
  EXPECT_FALSE(player->IsSoundPlaying("whoosh"));
  player->PlaySound("whoosh");
  EXPECT_TRUE(player->IsSoundPlaying("whoosh"));
  EXPECT_FALSE(Source(0).Loop());
  service->SoundOn(false);
  EXPECT_FALSE(player->IsSoundPlaying("whoosh"));
}

TEST_F(SoundsTest, FadeStepsAtTheFixedStepUntilItsTimeIsUsed) {
  service->SetSoundVolume(1.0f);
  // Three frames of 1/60 s make one step of 0.05 s, and 0.2 / 0.05 gives 4 steps of 0.5 / 4 =
  // 0.125. After 3 frames the volume is 0.375, after 9 it is 0.125, and at 12 the sound stops and
  // gets its 0.5 back.
  world.GetTime().fixedDeltaTime = 0.05f;
  player->PlaySound("whoosh");
  player->FadeSound("whoosh", 0.2f);  // 4 steps of 0.125, one every 0.05 s
  Frames(3);                           // 0.05 s
  EXPECT_NEAR(Source(0).Volume(), 0.375f, 1e-5f);
  Frames(6);  // 0.15 s
  EXPECT_NEAR(Source(0).Volume(), 0.125f, 1e-5f);
  Frames(3);
  EXPECT_FALSE(player->IsSoundPlaying("whoosh"));
  EXPECT_FLOAT_EQ(Source(0).Volume(), 0.5f);
}

TEST_F(SoundsTest, FadeOfZeroTimeStopsAtOnce) {
  service->SetSoundVolume(1.0f);
  player->PlaySound("pop");
  // No frame runs after this call, so both the stop and the restored volume must happen inside it.
  player->FadeSound("pop", 0.0f);
  EXPECT_FALSE(player->IsSoundPlaying("pop"));
  EXPECT_FLOAT_EQ(Source(1).Volume(), 1.0f);
}

// --- scene files ---

struct MusicSceneTest : testing::Test {
  test_support::TempDir dir;
  engine::World world;
  engine::SceneLoader loader{PUTAWAY_DEFAULT_ASSETS};
  // Wraps a track list in a scene of one object and returns the loader's error text, which is
  // empty on success.
  std::string Build(const std::string& body) {
    engine::AssetStore::Instance().SetRoot(PUTAWAY_DEFAULT_ASSETS);
    std::string path = (dir / "music_scene.json").string();
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before the loader reads it.
    std::ofstream(path) << R"({"objects": [{"name": "Music", "components": [{"type": "Music", "musics": )" << body
                        << "}]}]}";
    engine::StagedScene staged;
    return loader.BuildFile(world, path, staged);
  }
};

TEST_F(MusicSceneTest, ReadsTheTrackListAndRefusesBadOnesWithTheirPlace) {
  EXPECT_EQ(Build(R"([{"Name": "music", "AudioClip": "sounds/music.wav", "Volume": 0.6}])"), "");
  struct Case {
    const char* body;
    const char* expected;
  };
  // Each case breaks one rule. In the first, the place ends in /1 because it is the second use of
  // the name that is refused, counted from 0.
  for (Case c : {Case{R"([{"Name": "music", "AudioClip": "sounds/music.wav"},
                          {"Name": "music", "AudioClip": "sounds/win.wav"}])",
                      "the sound name 'music' is used twice [/objects/0/components/0/musics/1]"},
                 Case{R"([{"Name": "music"}])", "a sound needs an \"AudioClip\""},
                 Case{R"([{"Name": "music", "AudioClip": "sounds/none.wav"}])", "none.wav"},
                 Case{R"([{"Name": "music", "AudioClip": "sounds/music.wav", "Loud": true}])",
                      "unknown field 'Loud' of a sound"},
                 Case{R"([{"Name": 3, "AudioClip": "sounds/music.wav"}])", "expected a text"}}) {
    std::string error = Build(c.body);
    // Searched as part of the message, so the wording around it may change. The second check
    // demands that each error also names the Music it came from.
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    EXPECT_NE(error.find("Music"), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace audio_test
