#include "engine/audio/audio_device.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <vector>

#include "engine/core/log.h"

namespace engine {
namespace {

// 44.1 kHz stereo in blocks of 1024 frames (23 ms): small enough that a restarted sound is heard at
// once, large enough not to stutter on a busy phone.
constexpr int kFrequency = 44100;
constexpr int kBlockFrames = 1024;
constexpr int kInitialChannels = 32;
constexpr int kMaxChannels = 256;

struct DeviceState {
  bool open = false;
  bool paused = false;
  bool failureLogged = false;
  std::uint64_t generation = 0;
  std::uint64_t nextPlayId = 1;
  int frequency = 0;
  int outputChannels = 0;
  std::vector<std::uint64_t> owners;
};

DeviceState& State() {
  static DeviceState state;
  return state;
}

void LogFailureOnce(const std::string& message) {
  DeviceState& state = State();
  if (state.failureLogged) return;
  state.failureLogged = true;
  Log::Warning("audio: " + message + "; sounds will not play");
}

}  // namespace

bool AudioDevice::Open(const std::string& driver, int blockFrames) {
  DeviceState& state = State();
  if (state.open) return true;
  if (!driver.empty()) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver.c_str(), SDL_HINT_OVERRIDE);
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    LogFailureOnce(std::string("cannot start SDL audio (") + SDL_GetError() + ")");
    return false;
  }
  if (Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, 2, blockFrames > 0 ? blockFrames : kBlockFrames) != 0) {
    LogFailureOnce(std::string("cannot open the mixer (") + Mix_GetError() + ")");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  Uint16 format = 0;
  Mix_QuerySpec(&state.frequency, &format, &state.outputChannels);
  Mix_AllocateChannels(kInitialChannels);
  state.owners.assign(kInitialChannels, 0);
  state.open = true;
  state.paused = false;
  state.failureLogged = false;  // a device lost after this one worked is worth a line of its own
  ++state.generation;
  Log::Write(LogLevel::Debug, std::string("audio: mixer open on the '") + SDL_GetCurrentAudioDriver() + "' driver");
  return true;
}

void AudioDevice::Close() {
  DeviceState& state = State();
  if (!state.open) return;
  Mix_HaltChannel(-1);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  state.open = false;
  state.paused = false;
  state.owners.clear();
}

bool AudioDevice::IsOpen() { return State().open; }
std::uint64_t AudioDevice::Generation() { return State().generation; }
int AudioDevice::Frequency() { return State().frequency; }
int AudioDevice::OutputChannels() { return State().outputChannels; }

void AudioDevice::SetPaused(bool paused) {
  DeviceState& state = State();
  if (!state.open || state.paused == paused) return;
  state.paused = paused;
  if (paused) {
    HoldChannel(-1);
  } else {
    Mix_Resume(-1);
  }
}

bool AudioDevice::IsPaused() { return State().paused; }

void AudioDevice::HoldChannel(int channel) {
  // The mixer marks a channel paused with the tick count it was paused at, so a pause at tick 0
  // (the first millisecond after SDL started, or the moment the 32-bit count wraps) would hold nothing.
  while (SDL_GetTicks() == 0) SDL_Delay(1);
  Mix_Pause(channel);
}

int AudioDevice::FreeChannel() {
  DeviceState& state = State();
  if (!state.open) return -1;
  int channel = Mix_GroupAvailable(-1);
  if (channel >= 0) return channel;
  int count = static_cast<int>(state.owners.size());
  if (count >= kMaxChannels) {
    Log::Warning("audio: all " + std::to_string(count) + " mixer channels are busy; a sound is dropped");
    return -1;
  }
  Mix_AllocateChannels(count * 2);
  state.owners.resize(static_cast<size_t>(count) * 2, 0);
  return Mix_GroupAvailable(-1);
}

std::uint64_t& AudioDevice::ChannelOwner(int channel) { return State().owners.at(static_cast<size_t>(channel)); }

std::uint64_t AudioDevice::NextPlayId() { return State().nextPlayId++; }

}  // namespace engine
