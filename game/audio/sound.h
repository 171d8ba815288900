// A configured sound: its name, its clip and its base volume, which every later volume change
// multiplies. Scene files write one as {"Name": "button", "AudioClip": "sounds/button.wav",
// "Volume": 0.8}; a list of them may not use a name twice.
#pragma once

#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/scene/field_codec.h"

namespace Audio {

struct Sound {
  std::string Name;
  engine::AudioClipPtr AudioClip;
  float Volume = 1.0f;  // 0 to 1; the audio source keeps it within that range
};

// The first name used twice in `sounds`, or null.
const std::string* FindDuplicateName(const std::vector<Sound>& sounds);

// Reads a list of sounds for a scene field, refusing a name used twice with the place of the second.
bool ReadSoundList(const engine::FieldValue& value, std::vector<Sound>& out, engine::LoadContext& ctx);

}  // namespace Audio

template <>
struct engine::FieldCodec<Audio::Sound> {
  static bool Read(const FieldValue& v, Audio::Sound& out, LoadContext& ctx);
};
