/*
 * Connects a level scene to the services around it: pointer calls go to routing, sounds to the
 * audio service, and a pause request runs as a routine that later sets the flag IsFrameGuarded
 * reads.
 */
#include "game/levels/scene_abstract.h"

#include "engine/core/world.h"
#include "game/levels/level_wiring.h"

void SceneAbstract::InintService() {
  // Comes before the early return, so routing is bound even when the service wiring fails.
  routing.Bind(*this, actions);
  if (!WireLevelServices(*this)) return;
  // The callback is kept after this call returns, so it holds a Ref and tests it before each
  // sound.
  engine::Ref<SceneAbstract> self(this);
  if (animationController) animationController->Initialized([self](SoundGame sound) {
    if (self) self->PlaySound(sound);
  });
}

void SceneAbstract::PlaySound(SoundGame sound) {
  if (audioService) audioService->PlaySoundGame(sound);
}

void SceneAbstract::PauseGame(bool isPause) { StartRoutine(Pausing(isPause)); }

engine::Routine SceneAbstract::Pausing(bool isPause) {
  // Until the wait ends isPauseGame keeps its old value.
  co_await engine::Seconds(PauseDelaySeconds);
  isPauseGame = isPause;
}

bool SceneAbstract::IsFrameGuarded() const {
  return isPauseGame || isWin || GetWorld().GetTime().timeScale == 0;
}

void SceneAbstract::Action(float distance, std::optional<std::uint32_t> mask) {
  routing.Action(GetWorld(), distance, mask);
}

void SceneAbstract::Action2(float distance, std::optional<std::uint32_t> mask) {
  routing.Action2(GetWorld(), distance, mask);
}

void SceneAbstract::Reflect(engine::TypeBuilder<SceneAbstract>& t) {
  t.Field("view", &SceneAbstract::view)
      .Field("actions", &SceneAbstract::actions)
      .Field("layerMask", &SceneAbstract::layerMask)
      .Field("animationController", &SceneAbstract::animationController);
}
