#include "engine/audio/audio_player.h"

#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_device.h"

namespace engine {
namespace {

int MixerVolume(float volume) { return static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)); }

}  // namespace

AudioPlayer::~AudioPlayer() { Stop(); }

void AudioPlayer::SetClip(AudioClipPtr newClip) {
  if (newClip == clip) return;
  Stop();
  clip = std::move(newClip);
}

void AudioPlayer::SetVolume(float value) {
  volume = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
  if (OwnsChannel()) Mix_Volume(channel, MixerVolume(volume));
}

// A channel is ours while it still carries the sound our last Play started; once that sound ended,
// another player may have been given the channel.
bool AudioPlayer::OwnsChannel() const {
  return channel >= 0 && playId != 0 && AudioDevice::IsOpen() && generation == AudioDevice::Generation() &&
         AudioDevice::ChannelOwner(channel) == playId;
}

void AudioPlayer::Play() {
  if (!clip) return;
  Mix_Chunk* chunk = clip->Chunk();
  if (!chunk) return;
  int target = OwnsChannel() ? channel : AudioDevice::FreeChannel();
  if (target < 0) return;
  // Halting first makes a restart begin at the first sample; the volume is set before the sound
  // starts so not one block is mixed at a previous player's volume.
  Mix_HaltChannel(target);
  Mix_Volume(target, MixerVolume(volume));
  if (Mix_PlayChannel(target, chunk, loop ? -1 : 0) < 0) {
    channel = -1;
    return;
  }
  if (AudioDevice::IsPaused()) AudioDevice::HoldChannel(target);
  channel = target;
  generation = AudioDevice::Generation();
  playId = AudioDevice::NextPlayId();
  AudioDevice::ChannelOwner(channel) = playId;
}

void AudioPlayer::Stop() {
  if (OwnsChannel()) {
    Mix_HaltChannel(channel);
    AudioDevice::ChannelOwner(channel) = 0;
  }
  channel = -1;
  playId = 0;
}

bool AudioPlayer::IsPlaying() const { return OwnsChannel() && Mix_Playing(channel) != 0; }

}  // namespace engine
