// The mixer: one SDL_mixer device for the whole run, opened at start-up and closed at exit. Headless
// runs open it on SDL's dummy driver, which consumes the mix in real time without a sound card, so a
// source plays exactly as long as its clip, as it would on a device. When no device can be opened
// the failure is logged once and every source simply reports that it is not playing.
#pragma once

#include <cstdint>
#include <string>

namespace engine {

class AudioDevice {
 public:
  // Opens the mixer on `driver` ("dummy" for headless runs; empty: SDL's own choice, which follows
  // SDL_AUDIODRIVER). True when open (also when it already was). `blockFrames` is the mixer's block
  // (0: the default, 1024 frames); closing the device waits out about three blocks, so a run that
  // nobody listens to (headless) asks for a short one to end quickly.
  static bool Open(const std::string& driver = "", int blockFrames = 0);
  static void Close();
  static bool IsOpen();
  // Changes with every successful open, so clips decoded for an older device are decoded again.
  static std::uint64_t Generation();

  // Application pause: every playing channel holds its place and goes on when resumed.
  static void SetPaused(bool paused);
  static bool IsPaused();

  // The output format, for decoding clips to it.
  static int Frequency();
  static int OutputChannels();

  // --- used by AudioPlayer ---
  // A mixer channel that is not playing (more channels are allocated when all are busy), or -1.
  static int FreeChannel();
  // Which play started a channel's current sound; 0 when none.
  static std::uint64_t& ChannelOwner(int channel);
  static std::uint64_t NextPlayId();
  // Pauses one channel (-1: all) the way the application pause does.
  static void HoldChannel(int channel);
};

}  // namespace engine
