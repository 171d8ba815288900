/*
 * Turns pointer events into widget state, and that state into the look of a graphic. The press
 * handlers change a flag and call RefreshVisual, which derives tint and sprite from the flags; the
 * interface layer calls it again before drawing, which picks up fields set directly. Toggle
 * extends the same virtual refresh with its mark.
 */
#include "engine/ui/widgets.h"

#include "engine/core/scene_object.h"
#include "engine/scene/type_registry.h"

namespace engine {

// ---------------------------------------------------------------- Selectable

void Selectable::OnCreate() {
  if (!targetGraphic) targetGraphic = Ref<Graphic>(GetComponent<Graphic>());
  RefreshVisual();
}

void Selectable::OnDisable() {
  // Release events do not reach a disabled widget, so a hold ends here; otherwise it would come
  // back looking pressed.
  pressed = false;
  RefreshVisual();
}

void Selectable::OnPointerDown(const PointerEventData&) {
  if (!interactable) return;
  pressed = true;
  RefreshVisual();
}

void Selectable::OnPointerUp(const PointerEventData&) {
  pressed = false;
  RefreshVisual();
}

void Selectable::RefreshVisual() {
  Graphic* g = targetGraphic.Get();
  if (!g) return;
  // Drops a hold when the widget is switched off, so switching it back on does not show it
  // pressed.
  if (!interactable) pressed = false;
  g->SetTint(!interactable ? disabledColor : pressed ? pressedColor : normalColor);
  if (auto* image = dynamic_cast<Image*>(g)) {
    const SpritePtr& swap = !interactable ? disabledSprite : pressed ? pressedSprite : nullptr;
    image->SetOverrideSprite(swap);
  }
}

void Selectable::Reflect(TypeBuilder<Selectable>& t) {
  t.Field("interactable", &Selectable::interactable)
      .Field("targetGraphic", &Selectable::targetGraphic)
      .Field("normalColor", &Selectable::normalColor)
      .Field("pressedColor", &Selectable::pressedColor)
      .Field("disabledColor", &Selectable::disabledColor)
      .Field("pressedSprite", &Selectable::pressedSprite)
      .Field("disabledSprite", &Selectable::disabledSprite)
      .Method("SetInteractable", &Selectable::SetInteractable);
}

// ---------------------------------------------------------------- Button

void Button::Press() { onClick.Invoke(); }

void Button::OnPointerClick(const PointerEventData&) {
  // Tested again after the press, as the widget may have been switched off while held. Press
  // called from code skips this test.
  if (!interactable || !IsActiveAndEnabled()) return;
  Press();
}

void Button::Reflect(TypeBuilder<Button>& t) {
  t.Inherit<Selectable>().Field("onClick", &Button::onClick).Method("Press", &Button::Press);
}

PUTAWAY_REGISTER_COMPONENT(Button)

// ---------------------------------------------------------------- Toggle

void Toggle::SetIsOn(bool on) {
  if (on == isOn) return;
  isOn = on;
  RefreshVisual();
  // Raised after the flag and the mark are updated, so listeners see the new state; one that sets
  // the same value again stops at the first test.
  onValueChanged.Invoke(isOn);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
  isOn = on;
  RefreshVisual();
}

void Toggle::OnPointerClick(const PointerEventData&) {
  if (!interactable || !IsActiveAndEnabled()) return;
  SetIsOn(!isOn);
}

void Toggle::RefreshVisual() {
  // The base handlers call RefreshVisual virtually, so their refreshes update the mark too.
  Selectable::RefreshVisual();
  if (Graphic* mark = graphic.Get()) mark->SetShown(isOn);
}

void Toggle::Reflect(TypeBuilder<Toggle>& t) {
  t.Inherit<Selectable>()
      .Field("isOn", &Toggle::isOn)
      .Field("graphic", &Toggle::graphic)
      .Field("onValueChanged", &Toggle::onValueChanged)
      .Method("SetIsOn", &Toggle::SetIsOn);
}

PUTAWAY_REGISTER_COMPONENT(Toggle)

}  // namespace engine
