// What the music player, the sound player and the audio service share: one audio source per
// configured sound, added to a given scene object, and the fades that lower a source to silence.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"
#include "game/audio/sound.h"

namespace Audio {

using SourceMap = std::map<std::string, engine::Ref<engine::AudioSource>>;
using VolumeMap = std::map<std::string, float>;

// Adds a source per sound to `object`, in list order, none playing by itself. A name used twice is
// misuse (scene lists are checked at load) and stops with an assertion before any source is added.
void AddSources(engine::SceneObject& object, const std::vector<Sound>& sounds, SourceMap& sources);

// The source under `name`, or null when the name is not configured or its source is gone.
engine::AudioSource* FindSource(const SourceMap& sources, const std::string& name);

// Lowers `source` by v0 ÷ (time ÷ period) every `wait` seconds, `steps` times, then stops it and puts
// v0 back. The music player's fade: fixed 150 steps of 0.01 s computed for a 0.02 s period.
engine::Routine StepFade(engine::Ref<engine::AudioSource> source, float time, float period, float wait, int steps);
// Lowers `source` every `period` seconds until `time` seconds have been waited, then stops it and
// puts v0 back; a time of 0 or less stops it at once.
engine::Routine TimedFade(engine::Ref<engine::AudioSource> source, float time, float period);

}  // namespace Audio
