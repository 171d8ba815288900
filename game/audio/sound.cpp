/*
 * Reads configured sounds from scene data and finds repeated names, which matter because sources
 * and base volumes are later kept in maps by name. The codec reads one sound, and the list reader
 * builds on it before comparing names across the list.
 */
#include "game/audio/sound.h"

#include <set>

namespace Audio {

// The result points at the repeated entry inside the list, so it is valid only while the list is
// unchanged. For a, b, b, a it returns the second b, the first repeat met.
const std::string* FindDuplicateName(const std::vector<Sound>& sounds) {
  std::set<std::string_view> seen;
  for (const Sound& sound : sounds)
    if (!seen.insert(sound.Name).second) return &sound.Name;
  return nullptr;
}

bool ReadSoundList(const engine::FieldValue& value, std::vector<Sound>& out, engine::LoadContext& ctx) {
  if (!engine::FieldCodec<std::vector<Sound>>::Read(value, out, ctx)) return false;
  std::set<std::string> seen;
  for (std::size_t i = 0; i < out.size(); ++i) {
    // For the names a, b, a the failure is placed at item 2. The list already read stays in `out`
    // even though the result is false.
    if (!seen.insert(out[i].Name).second) {
      ctx.Fail(value.At(i), "the sound name '" + out[i].Name + "' is used twice");
      return false;
    }
  }
  return true;
}

}  // namespace Audio

bool engine::FieldCodec<Audio::Sound>::Read(const FieldValue& v, Audio::Sound& out, LoadContext& ctx) {
  if (!v.IsObject()) return ctx.Fail(v, "expected a sound {\"Name\", \"AudioClip\", \"Volume\"}"), false;
  for (const std::string& key : v.Keys()) {
    if (key != "Name" && key != "AudioClip" && key != "Volume") {
      ctx.Fail(*v.Member(key), "unknown field '" + key + "' of a sound");
      return false;
    }
  }
  // Filled aside and moved out at the end, so a failed read leaves `out` as it was. Without a
  // "Volume" the default of 1 stands.
  Audio::Sound sound;
  auto name = v.Member("Name");
  auto clip = v.Member("AudioClip");
  if (!name) return ctx.Fail(v, "a sound needs a \"Name\""), false;
  // A null clip is reported at its own place, an absent one at the whole sound.
  if (!clip || clip->IsNull()) return ctx.Fail(clip ? *clip : v, "a sound needs an \"AudioClip\""), false;
  if (!FieldCodec<std::string>::Read(*name, sound.Name, ctx)) return false;
  if (!FieldCodec<AudioClipPtr>::Read(*clip, sound.AudioClip, ctx)) return false;
  if (auto volume = v.Member("Volume"))
    if (!FieldCodec<float>::Read(*volume, sound.Volume, ctx)) return false;
  out = std::move(sound);
  return true;
}
