#include "game/shell/loading.h"

#include "engine/anim/animator.h"
#include "engine/core/world.h"

namespace {

void Show(const engine::Ref<engine::SceneObject>& panel, bool shown) {
  if (panel) panel->SetActive(shown);
}

// A panel's animation plays while it is shown, so every showing starts it from the beginning; an
// animator would otherwise resume where the last showing left it (a second opening would show the
// finished, fully open pose). The first pose is put on at once: a panel shown after this frame's
// animation step would otherwise be drawn once in its authored pose.
void ShowFromStart(const engine::Ref<engine::SceneObject>& panel) {
  if (!panel) return;
  panel->SetActive(true);
  for (engine::Animator* animator : panel->GetComponents<engine::Animator>()) {
    if (!animator->IsActiveAndEnabled() || !animator->controller || animator->controller->states.empty()) continue;
    const auto& states = animator->controller->states;
    animator->Play(states[static_cast<std::size_t>(animator->controller->entry)].name);
    animator->Advance(0);
  }
}

}  // namespace

void Loading::OnCreate() {
  // The panels may be authored active; a scene always opens with only the opening one shown.
  Show(open, false);
  Show(close, false);
  PlayOpen();
}

void Loading::PlayOpen() {
  ShowFromStart(open);
  StartRoutine(HideOpenLater());
}

void Loading::PlayClose() { ShowFromStart(close); }

void Loading::LoadScene(const std::string& nameScene, float time) { StartRoutine(CloseThenLoad(nameScene, time)); }

engine::Routine Loading::HideOpenLater() {
  co_await engine::Seconds(OpenSeconds);
  Show(open, false);
}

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
