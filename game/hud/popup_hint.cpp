#include "game/hud/popup_hint.h"

#include "engine/core/scene_object.h"

void PopupHint::OnCreate() {
  if (imgHint) imgHint->sprite = spriteHint;
}

void PopupHint::OnEnable() {
  isClosing = false;
  // An animator resumes where the last showing left it: start the opening over.
  if (myAnim && myAnim->controller && !myAnim->controller->states.empty()) {
    myAnim->ResetTrigger("isClose");
    myAnim->Play(myAnim->controller->states[static_cast<std::size_t>(myAnim->controller->entry)].name);
  }
}

void PopupHint::ClosePopUp() {
  if (myAnim) myAnim->SetTrigger("isClose");
  // A second close while the first is under way would only deactivate the panel twice.
  if (isClosing) return;
  isClosing = true;
  StartRoutine(HideLater());
}

engine::Routine PopupHint::HideLater() {
  co_await engine::Seconds(CloseSeconds);
  Object().SetActive(false);
}

void PopupHint::Reflect(engine::TypeBuilder<PopupHint>& t) {
  t.Field("myAnim", &PopupHint::myAnim)
      .Field("spriteHint", &PopupHint::spriteHint)
      .Field("imgHint", &PopupHint::imgHint)
      .Method("ClosePopUp", &PopupHint::ClosePopUp);
}

PUTAWAY_REGISTER_COMPONENT(PopupHint)
