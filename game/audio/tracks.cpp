/*
 * Builds the named sources and fades them out over time. Both fades take the starting volume,
 * subtract an equal step after each wait, then stop the source and restore that volume for its
 * next play.
 */
#include "game/audio/tracks.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"

namespace Audio {

void AddSources(engine::SceneObject& object, const std::vector<Sound>& sounds, SourceMap& sources) {
  // Scene files cannot get here with a name twice (the sound list refuses it at load, with its place).
  PUTAWAY_ASSERT(!FindDuplicateName(sounds),
                 "a sound list built in code names a sound twice: give each its own Name (Audio::FindDuplicateName)");
  for (const Sound& sound : sounds)
    PUTAWAY_ASSERT(!sources.count(sound.Name), "sources are added once per object: a sound name is already in use");
  // Runs only after both checks have passed for the whole list, so a refused list leaves the
  // object and the map unchanged.
  for (const Sound& sound : sounds) {
    engine::AudioSource& source = object.AddComponent<engine::AudioSource>();
    source.SetPlayOnCreate(false);
    source.SetClip(sound.AudioClip);
    source.SetVolume(sound.Volume);
    sources.emplace(sound.Name, engine::Ref<engine::AudioSource>(source));
  }
}

engine::AudioSource* FindSource(const SourceMap& sources, const std::string& name) {
  auto it = sources.find(name);
  return it == sources.end() ? nullptr : it->second.Get();
}

namespace {
// Stops before restoring the volume; the other order could let the faded sound be heard at full
// level for a moment.
void Finish(const engine::Ref<engine::AudioSource>& source, float v0) {
  if (!source) return;
  source->Stop();
  source->SetVolume(v0);
}
}  // namespace

engine::Routine StepFade(engine::Ref<engine::AudioSource> source, float time, float period, float wait, int steps) {
  if (!source) co_return;
  const float v0 = source->Volume();
  const float step = v0 / (time / period);
  for (int i = 0; i < steps; ++i) {
    co_await engine::Seconds(wait);
    // The source may have been destroyed during the wait, so the handle is tested after every one.
    if (!source) co_return;
    source->SetVolume(source->Volume() - step);
  }
  Finish(source, v0);
}

engine::Routine TimedFade(engine::Ref<engine::AudioSource> source, float time, float period) {
  if (!source) co_return;
  if (!(period > 0)) period = 0.02f;  // a fixed step of 0 would never let the sum reach `time`
  const float v0 = source->Volume();
  const float step = v0 / (time / period);
  // Counts the waits asked for, not the time that passed, so long frames stretch the fade. A time
  // of 0 or less skips the loop, and the step is then never used.
  for (float elapsed = 0; elapsed < time; elapsed += period) {
    co_await engine::Seconds(period);
    if (!source) co_return;
    source->SetVolume(source->Volume() - step);
  }
  Finish(source, v0);
}

}  // namespace Audio
