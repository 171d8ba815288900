// One playable sound: a clip, a volume, a loop flag, and the mixer channel it plays on while it
// plays. Play always starts the clip from its beginning, cutting itself off if it was playing.
// Whether it plays is asked of the mixer, so it ends when the clip has really been played out.
//
// The loop flag is read when play starts (the mixer cannot change a playing channel's repeats):
// set it before Play.
#pragma once

#include <cstdint>

#include "engine/audio/audio_clip.h"

namespace engine {

class AudioPlayer {
 public:
  AudioPlayer() = default;
  ~AudioPlayer();
  AudioPlayer(const AudioPlayer&) = delete;
  AudioPlayer& operator=(const AudioPlayer&) = delete;

  // A new clip stops the old one.
  void SetClip(AudioClipPtr newClip);
  const AudioClipPtr& Clip() const { return clip; }

  // Kept within 0 to 1 (anything else, NaN included, is brought to the nearest end; NaN to 0);
  // takes effect at once on a playing sound.
  void SetVolume(float value);
  float Volume() const { return volume; }

  void SetLoop(bool on) { loop = on; }
  bool Loop() const { return loop; }

  // Without a clip or a device nothing plays.
  void Play();
  void Stop();
  bool IsPlaying() const;

 private:
  bool OwnsChannel() const;

  AudioClipPtr clip;
  float volume = 1.0f;
  bool loop = false;
  int channel = -1;
  std::uint64_t playId = 0;
  std::uint64_t generation = 0;
};

}  // namespace engine
