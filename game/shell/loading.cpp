/*
 * Runs the scene curtain as two timed coroutines. Creation hides both panels, then shows the
 * opening one, which a routine hides again after OpenSeconds. LoadScene shows the closing panel,
 * waits, and only then asks the world for the next scene.
 */
#include "game/shell/loading.h"

#include "engine/core/world.h"

namespace {
void Show(const engine::Ref<engine::SceneObject>& panel, bool shown) {
  if (panel) panel->SetActive(shown);
}
}  // namespace

void Loading::OnCreate() {
  // The panels may be authored active; a scene always opens with only the opening one shown.
  Show(open, false);
  Show(close, false);
  PlayOpen();
}

void Loading::PlayOpen() {
  Show(open, true);
  StartRoutine(HideOpenLater());
}

void Loading::PlayClose() { Show(close, true); }

void Loading::LoadScene(const std::string& nameScene, float time) { StartRoutine(CloseThenLoad(nameScene, time)); }

engine::Routine Loading::HideOpenLater() {
  co_await engine::Seconds(OpenSeconds);
  Show(open, false);
}

// The name is taken by value: the routine outlives the call that started it, and the caller's
// string may be gone when the wait ends.
engine::Routine Loading::CloseThenLoad(std::string nameScene, float time) {
  PlayClose();
  co_await engine::Seconds(time);
  GetWorld().LoadScene(std::move(nameScene));
}

void Loading::Reflect(engine::TypeBuilder<Loading>& t) {
  t.Required("open", &Loading::open)
      .Required("close", &Loading::close)
      .Method("PlayOpen", &Loading::PlayOpen)
      .Method("PlayClose", &Loading::PlayClose);
}

PUTAWAY_REGISTER_COMPONENT_AS(Loading, "Loading")
