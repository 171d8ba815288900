// Audio runs on SDL's dummy driver here, which consumes the mix in real time: these tests wait for
// sounds to play out, so they check when a sound ends against its length with a block's slack
// below and generous room above (a busy machine only ever makes a sound end later).
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <fstream>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/audio_player.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/scene/assets.h"
#include "engine/scene/scene_loader.h"
#include "support/process_temp.h"

namespace engine {
namespace {

// A mono 16-bit WAV file of a steady tone at `amplitude` (0-1) lasting `seconds`.
std::vector<std::uint8_t> ToneWav(double seconds, double amplitude = 0.5, int rate = 22050) {
  // Rounded to whole frames: 0.1 s at 22050 Hz is 2205.
  auto frames = static_cast<std::uint32_t>(std::lround(seconds * rate));
  std::vector<std::uint8_t> out;
  // WAV numbers are little-endian, so the lowest byte goes first whatever the byte order of the
  // machine.
  auto put = [&](std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  // Chunk names are exactly four characters, written without the terminating zero.
  auto tag = [&](const char* t) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(t[i]));
  };
  tag("RIFF");
  // The RIFF size counts what follows this field: 36 more header bytes and two bytes per frame.
  // For 0.1 s that is 36 + 4410 = 4446.
  put(36 + frames * 2, 4);
  tag("WAVE");
  tag("fmt ");
  put(16, 4);
  // Sample format 1 is plain PCM. It lands at byte 20 and the channel count at byte 22; the
  // broken-header test patches these two places, so the layout must not shift.
  put(1, 2);
  put(1, 2);
  put(static_cast<std::uint32_t>(rate), 4);
  // Bytes per second, then bytes per frame and bits per sample: all three follow from one channel
  // of 16 bits and must agree with each other.
  put(static_cast<std::uint32_t>(rate * 2), 4);
  put(2, 2);
  put(16, 2);
  tag("data");
  put(frames * 2, 4);
  // The sign flips every 25 frames, so a full wave takes 50, which is 441 Hz at the default rate.
  for (std::uint32_t i = 0; i < frames; ++i) {
    // A square wave: its peak is the same in every block, whatever the resampling.
    double v = ((i / 25) % 2 ? 1 : -1) * amplitude;
    // The cast by way of int16_t keeps the bit pattern of negative samples: -0.5 becomes -16384,
    // written as 0xC000.
    put(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(v * 32767))), 2);
  }
  return out;
}

// Uses EXPECT because an ASSERT cannot return from a function with a result; a clip that fails to
// load comes back null.
AudioClipPtr Tone(double seconds, double amplitude = 0.5) {
  std::string error;
  AudioClipPtr clip = AudioClip::FromBytes("tone", ToneWav(seconds, amplitude), error);
  EXPECT_TRUE(clip) << error;
  return clip;
}

// Seconds from an arbitrary start, so only the difference of two calls means anything.
double Now() { return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency()); }

// Waits until `playing` turns false (or `limit` seconds pass); returns the seconds waited.
template <class F>
double SecondsUntilSilent(F playing, double limit = 5.0) {
  // The limit turns a sound that never ends into a failed upper bound instead of a test that
  // hangs.
  double start = Now();
  while (playing() && Now() - start < limit) SDL_Delay(1);
  return Now() - start;
}

// The loudest sample the mixer put out since the last reset.
std::atomic<int> gPeak{0};
// The mixer calls this with each finished block from its audio thread, which is why the peak is
// atomic. The length is in bytes, so half of it is the number of 16-bit samples. They are widened
// to int before abs(), since 32768 does not fit in 16 bits.
void MeasurePeak(void*, Uint8* stream, int length) {
  auto* samples = reinterpret_cast<const Sint16*>(stream);
  int peak = gPeak.load();
  for (int i = 0; i < length / 2; ++i) peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
  gPeak.store(peak);
}
// Clears the peak, lets the mixer run for the given time and returns the loudest sample of that
// stretch. Zero means true silence.
int PeakOver(double seconds) {
  gPeak.store(0);
  SDL_Delay(static_cast<Uint32>(seconds * 1000));
  return gPeak.load();
}

constexpr double kBlockSlack = 0.06;  // a mixing block (23 ms) and the dummy driver's rounding, twice
// Seconds a sound may end late. Even the longest play that is timed stays below the 5 s limit of
// the wait with this added, so a sound that hangs still fails.
constexpr double kLateRoom = 1.5;

// One device serves the whole suite, and the peak meter is hooked in once it is open and taken out
// before it closes. The tests share the mixer, so none may leave a sound running for the next.
class Audio : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(AudioDevice::Open("dummy"));
    Mix_SetPostMix(MeasurePeak, nullptr);
  }
  static void TearDownTestSuite() {
    Mix_SetPostMix(nullptr, nullptr);
    AudioDevice::Close();
  }
  // Channel -1 means all of them. A sound left over would spoil the next test's silence checks.
  void TearDown() override { Mix_HaltChannel(-1); }
};

TEST_F(Audio, AClipOfKnownLengthPlaysUntilItsEndAndNotAfter) {
  AudioClipPtr clip = Tone(0.5);
  EXPECT_NEAR(clip->Length(), 0.5, 0.001);
  AudioPlayer player;
  player.SetClip(clip);
  EXPECT_FALSE(player.IsPlaying());
  player.Play();
  EXPECT_TRUE(player.IsPlaying());
  double played = SecondsUntilSilent([&] { return player.IsPlaying(); });
  EXPECT_GE(played, 0.5 - kBlockSlack);
  EXPECT_LE(played, 0.5 + kLateRoom);
  SDL_Delay(50);
  EXPECT_FALSE(player.IsPlaying());
  // Checks the mix itself, since a player could report its end while its channel still sounds.
  EXPECT_EQ(PeakOver(0.05), 0);
}

TEST_F(Audio, PlayingAgainRestartsFromTheBeginning) {
  AudioPlayer player;
  player.SetClip(Tone(0.6));
  player.Play();
  SDL_Delay(300);
  // The restart proves something only if the first play is still going on.
  ASSERT_TRUE(player.IsPlaying());
  player.Play();
  double played = SecondsUntilSilent([&] { return player.IsPlaying(); });
  // A full clip's length from the restart, not the 0.3 s that were left.
  EXPECT_GE(played, 0.6 - kBlockSlack);
  EXPECT_LE(played, 0.6 + kLateRoom);
}

TEST_F(Audio, PlayingAStoppedPlayerAgainStartsItOver) {
  AudioPlayer player;
  player.SetClip(Tone(0.3));
  player.Play();
  SDL_Delay(100);
  player.Stop();
  EXPECT_FALSE(player.IsPlaying());
  EXPECT_EQ(PeakOver(0.08), 0);
  player.Play();
  // Had the player resumed, about 0.2 s would be left; the bound of 0.24 s can only be met by
  // playing from the start.
  EXPECT_GE(SecondsUntilSilent([&] { return player.IsPlaying(); }), 0.3 - kBlockSlack);
}

TEST_F(Audio, ALoopingPlayerGoesOnUntilStopped) {
  AudioPlayer player;
  player.SetClip(Tone(0.12));
  player.SetLoop(true);
  player.Play();
  // More than four lengths of the 0.12 s clip, so a sound that played once would be long over.
  SDL_Delay(500);
  EXPECT_TRUE(player.IsPlaying());
  player.Stop();
  EXPECT_FALSE(player.IsPlaying());
}

// Checks that a player knows its own sound from a later one on the same channel, both when asked
// whether it plays and when told to stop.
TEST_F(Audio, PlayersShareTheMixerWithoutTakingEachOthersChannels) {
  AudioClipPtr shortClip = Tone(0.1);
  AudioClipPtr longClip = Tone(0.8);
  AudioPlayer first, second;
  first.SetClip(shortClip);
  second.SetClip(longClip);
  first.Play();
  // The short sound has to end first, so that its channel is free for the second player to be
  // given.
  SecondsUntilSilent([&] { return first.IsPlaying(); });
  // `second` may be given the channel `first` played on; `first` must not think it plays again.
  second.Play();
  EXPECT_TRUE(second.IsPlaying());
  EXPECT_FALSE(first.IsPlaying());
  first.Stop();  // stopping a player whose sound ended must not cut the other one
  EXPECT_TRUE(second.IsPlaying());
}

// A volume to set and the one the player should hold afterwards.
struct VolumeCase {
  const char* name;
  float set;
  float kept;
  friend std::ostream& operator<<(std::ostream& out, const VolumeCase& c) { return out << c.set << " -> " << c.kept; }
};

class AudioVolume : public Audio, public testing::WithParamInterface<VolumeCase> {};

// Loudness is measured as a ratio: the same tone is played first at the default volume, then at
// the one under test, so the device's own level and resampling cancel out.
TEST_P(AudioVolume, IsKeptWithinZeroToOneAndHeardThatLoud) {
  AudioPlayer reference;
  reference.SetClip(Tone(2.0, 0.5));
  reference.Play();
  int full = PeakOver(0.15);
  reference.Stop();
  // Without a loud reference the check below would pass on silence, as 0 equals any share of 0. A
  // tone at half amplitude peaks near 16384.
  ASSERT_GT(full, 10000);

  AudioPlayer player;
  player.SetClip(Tone(2.0, 0.5));
  player.SetVolume(GetParam().set);
  EXPECT_EQ(player.Volume(), GetParam().kept);
  player.Play();
  PeakOver(0.03);  // let the first block through
  // The tolerance is 3 % of full loudness plus two sample steps. With a full peak of 16384, half
  // volume may measure 8192 give or take about 493.
  EXPECT_NEAR(PeakOver(0.15), full * GetParam().kept, full * 0.03 + 2);
}

// Not-a-number needs a case of its own: every comparison with it is false, so a plain range check
// can let it through. It has to end up as silence.
INSTANTIATE_TEST_SUITE_P(Values, AudioVolume,
                         testing::Values(VolumeCase{"Full", 1.0f, 1.0f}, VolumeCase{"Half", 0.5f, 0.5f},
                                         VolumeCase{"AboveOne", 1.7f, 1.0f}, VolumeCase{"Negative", -0.3f, 0.0f},
                                         VolumeCase{"Zero", 0.0f, 0.0f}, VolumeCase{"NotANumber", std::nanf(""), 0.0f}),
                         [](const testing::TestParamInfo<VolumeCase>& info) { return std::string(info.param.name); });

TEST_F(Audio, ChangingTheVolumeOfAPlayingSoundIsHeardAtOnceAndItKeepsPlaying) {
  AudioPlayer player;
  player.SetClip(Tone(2.0, 0.5));
  player.Play();
  int full = PeakOver(0.1);
  ASSERT_GT(full, 10000);
  player.SetVolume(0.0f);
  // Throws away what was mixed around the change, so the next measurement hears only the new
  // volume.
  PeakOver(0.03);
  EXPECT_EQ(PeakOver(0.1), 0);
  EXPECT_TRUE(player.IsPlaying());  // muted is not stopped
  player.SetVolume(0.25f);
  PeakOver(0.03);
  EXPECT_NEAR(PeakOver(0.1), full * 0.25, full * 0.03 + 2);
}

// Follows one player and one clip through losing the device, failing to open another, getting it
// back and losing it again.
TEST_F(Audio, WithoutADeviceNothingPlaysAndTheFailureIsLoggedOnce) {
  AudioClipPtr clip = Tone(0.3);
  AudioPlayer player;
  player.SetClip(clip);
  AudioDevice::Close();
  // The destructor puts the device and the peak meter back however the test ends, also when an
  // ASSERT returns early, because the rest of the suite needs them.
  struct Reopen {
    ~Reopen() {
      AudioDevice::Open("dummy");
      Mix_SetPostMix(MeasurePeak, nullptr);
    }
  } reopen;
  LogCapture log;
  // The second failure in a row must stay quiet, or a machine without sound would fill the log.
  EXPECT_FALSE(AudioDevice::Open("no-such-driver"));
  EXPECT_FALSE(AudioDevice::Open("no-such-driver"));
  EXPECT_EQ(log.Count("sounds will not play"), 1);
  player.Play();
  EXPECT_FALSE(player.IsPlaying());
  // The clip was made while a device was open, yet it reports no length while there is none.
  EXPECT_EQ(clip->Length(), 0);
  std::string error;
  EXPECT_TRUE(AudioClip::FromBytes("late", ToneWav(0.1), error)) << "clips load without a device";

  // A device that comes later plays the clips made before it.
  ASSERT_TRUE(AudioDevice::Open("dummy"));
  player.Play();
  EXPECT_TRUE(player.IsPlaying());

  // Once a device worked, losing it again is news again: logged once more.
  AudioDevice::Close();
  EXPECT_FALSE(AudioDevice::Open("no-such-driver"));
  EXPECT_FALSE(AudioDevice::Open("no-such-driver"));
  EXPECT_EQ(log.Count("sounds will not play"), 2);
}

TEST_F(Audio, FilesThatAreNotSoundsAreRefusedWithTheirName) {
  std::string error;
  std::vector<std::uint8_t> text = {'h', 'e', 'l', 'l', 'o'};
  EXPECT_FALSE(AudioClip::FromBytes("notes.wav", text, error));
  EXPECT_NE(error.find("notes.wav"), std::string::npos);
  std::vector<std::uint8_t> cut = ToneWav(0.2);
  // The header is 44 bytes long, so 30 bytes end in the middle of the format chunk.
  cut.resize(30);
  EXPECT_FALSE(AudioClip::FromBytes("cut.wav", cut, error));
  EXPECT_NE(error.find("cut.wav"), std::string::npos);
  EXPECT_FALSE(AudioClip::Load("/no/such/file.wav", error));
  EXPECT_NE(error.find("/no/such/file.wav"), std::string::npos);
}

// Clips are decoded on first play, so a broken file must be caught by its header at load.
TEST_F(Audio, ABrokenHeaderIsRefusedAtLoadNamingTheFileAndWhy) {
  // Overwrites bytes of a good file from position `at` on, so each case is wrong in one place
  // only. The new bytes must fit inside the file, as copying does not make it longer.
  auto patched = [](size_t at, std::vector<std::uint8_t> with) {
    std::vector<std::uint8_t> wav = ToneWav(0.1);
    std::copy(with.begin(), with.end(), wav.begin() + static_cast<std::ptrdiff_t>(at));
    return wav;
  };
  std::vector<std::uint8_t> noData = ToneWav(0.1);
  // Keeps everything before the "data" tag, which starts at byte 36.
  noData.resize(36);
  std::vector<std::uint8_t> ogg = {'O', 'g', 'g', 'S', 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 30};
  std::vector<std::uint8_t> notVorbis = ogg;
  // An Ogg container holding another codec's name: the file type is right but the content is not
  // Vorbis. Zeros fill it up to 60 bytes, so that it is not just the cut file again.
  notVorbis.insert(notVorbis.end(), {0x80, 't', 'h', 'e', 'o', 'r', 'a'});
  notVorbis.resize(60);
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* why;
  } cases[] = {
      {"format.wav", patched(20, {0x55, 0}), "sample format (85)"},  // MP3-in-WAV: not read by the mixer
      {"mute.wav", patched(22, {0, 0}), "no channels"},
      {"nodata.wav", noData, "no data chunk"},
      {"cut.ogg", ogg, "not an OGG Vorbis"},
      {"theora.ogg", notVorbis, "not an OGG Vorbis"},
  };
  // EXPECT lets the remaining cases run after one fails. Each error has to carry both the file's
  // name and its own reason.
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(AudioClip::FromBytes(c.name, c.bytes, error)) << c.name;
    EXPECT_NE(error.find(c.name), std::string::npos) << error;
    EXPECT_NE(error.find(c.why), std::string::npos) << error;
  }
}

// The length limits catch a clip that loads but is empty or far too long; only the music may last
// more than 2 s.
TEST_F(Audio, EveryShippedSoundLoads) {
  const char* names[] = {"button", "correct", "win", "wrong", "itemPaper", "itemBook", "itemClothes", "itemPen",
                         "itemToy", "boxEffect", "windyEffect", "paperFly", "clothEffect", "temEffect",
                         "temGroupEffect", "music"};
  for (const char* name : names) {
    std::string error;
    AudioClipPtr clip = AudioClip::Load(std::string(PUTAWAY_DEFAULT_ASSETS) + "/sounds/" + name + ".wav", error);
    // Stops here on failure, because the lines below use the clip.
    ASSERT_TRUE(clip) << error;
    EXPECT_GT(clip->Length(), 0.05) << name;
    EXPECT_LT(clip->Length(), std::string(name) == "music" ? 40.0 : 2.0) << name;
  }
}

// ---- The component -------------------------------------------------------------------------

TEST_F(Audio, ASourceAddedByCodeWaitsToBePlayedAndStopsWhenDisabledOrDestroyed) {
  World world;
  SceneObject& sound = world.CreateObject("Sound");
  AudioSource& source = sound.AddComponent<AudioSource>();
  source.SetClip(Tone(1.0));
  EXPECT_FALSE(source.PlayOnCreate());
  EXPECT_EQ(source.Volume(), 1.0f);
  EXPECT_FALSE(source.IsPlaying());

  source.SetVolume(4.0f);
  EXPECT_EQ(source.Volume(), 1.0f);
  source.Play();
  EXPECT_TRUE(source.IsPlaying());
  // Disabling the component silences it, and so does making its object inactive further down.
  source.SetEnabled(false);
  EXPECT_FALSE(source.IsPlaying());
  {
    LogCapture log;
    // Playing while disabled is refused, and the log names the object so that the caller can be
    // found.
    source.Play();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_TRUE(log.Contains("Sound"));
  }
  source.SetEnabled(true);
  source.Play();
  EXPECT_TRUE(source.IsPlaying());
  sound.SetActive(false);
  EXPECT_FALSE(source.IsPlaying());
  sound.SetActive(true);
  source.Play();
  world.Destroy(sound);
  // Gives the destruction a frame to take effect.
  world.Frame(1.0 / 60);
  // Listens to the mixer, because `source` refers to a destroyed component and must not be touched
  // any more.
  EXPECT_EQ(PeakOver(0.1), 0);
}

TEST_F(Audio, ApplicationPauseHoldsSoundsWhereTheyAre) {
  World world;
  AudioSource& source = world.CreateObject("Sound").AddComponent<AudioSource>();
  source.SetClip(Tone(0.5));
  source.Play();
  world.SetApplicationPaused(true);
  // The pause lasts most of the 0.5 s clip. Had the sound run on unheard, almost nothing would be
  // left after the resume, far less than the 0.24 s asked for below.
  SDL_Delay(400);
  // A held sound still counts as playing, although the mix is silent.
  EXPECT_TRUE(source.IsPlaying());
  EXPECT_EQ(PeakOver(0.05), 0);
  world.SetApplicationPaused(false);
  double played = SecondsUntilSilent([&] { return source.IsPlaying(); });
  // What was left when it was held: all but what the driver mixed ahead before the pause took hold
  // (a sound halted at the resume would end at once).
  EXPECT_GE(played, 0.5 - 0.2 - kBlockSlack);
  EXPECT_LE(played, 0.5 + kLateRoom);
}

// Writes a scene into the process's temporary folder, replacing a file of the same name. The
// stream is a temporary that closes at the end of its statement, so the text is on disk before the
// path is returned.
std::string WriteScene(const std::string& name, const std::string& text) {
  std::string path = test_support::ProcessTempDir() + name;
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

TEST_F(Audio, ASceneFileSetsEveryFieldAndCanPlayOnCreation) {
  // Clip paths in the scene are relative to this root.
  AssetStore::Instance().SetRoot(PUTAWAY_DEFAULT_ASSETS);
  World world;
  SceneLoader loader(PUTAWAY_DEFAULT_ASSETS);
  StagedScene staged;
  std::string error = loader.BuildFile(world, WriteScene("audio_scene.json", R"({"objects": [
    {"name": "Music", "components": [{"type": "AudioSource", "clip": "sounds/music.wav", "volume": 3,
      "loop": true, "playOnCreate": true}]},
    {"name": "Button", "components": [{"type": "AudioSource", "clip": "sounds/button.wav", "volume": 0.4}]}
  ]})"), staged);
  ASSERT_EQ(error, "");
  // The scene is built apart from the world and handed over here; `staged` is moved from and not
  // used again.
  world.Commit(std::move(staged));
  auto* music = world.Find("Music")->GetComponent<AudioSource>();
  auto* button = world.Find("Button")->GetComponent<AudioSource>();
  // The file asks for 3, and the range of 0 to 1 holds for scene files as it does for code.
  EXPECT_EQ(music->Volume(), 1.0f);
  EXPECT_TRUE(music->Loop());
  EXPECT_TRUE(music->IsPlaying());
  EXPECT_NEAR(music->Clip()->Length(), 20.0, 0.01);
  EXPECT_FLOAT_EQ(button->Volume(), 0.4f);
  EXPECT_FALSE(button->Loop());
  EXPECT_FALSE(button->IsPlaying());
}

TEST_F(Audio, ASceneFileWithAMissingOrMistypedClipFailsNamingTheField) {
  AssetStore::Instance().SetRoot(PUTAWAY_DEFAULT_ASSETS);
  World world;
  SceneLoader loader(PUTAWAY_DEFAULT_ASSETS);
  // The values are raw JSON: a path in quotes that names no file, and a number where a path
  // belongs. Both must lead the reader to the scene file and to the field.
  for (const char* clip : {"\"sounds/nothing.wav\"", "12"}) {
    StagedScene staged;
    std::string error = loader.BuildFile(
        world,
        WriteScene("audio_bad.json", std::string(R"({"objects": [{"name": "S", "components": [{"type": "AudioSource", "clip": )") +
                                         clip + "}]}]}"),
        staged);
    EXPECT_NE(error.find("clip"), std::string::npos) << error;
    EXPECT_NE(error.find("audio_bad.json"), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace engine
