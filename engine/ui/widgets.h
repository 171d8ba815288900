// Buttons and toggles. Both press where their object's rectangle is (their own graphic, or any graphic
// of a child, counts too), take presses only while `interactable`, and show their state on a target
// graphic (by default the first graphic on their object): normal, pressed while the pointer holds them
// down, disabled while not interactable — as a colour multiplied into the graphic, and for images
// optionally as another sprite.
//
// A click is a press and a release over the same widget. Button raises `onClick`; Toggle flips `isOn`
// and raises `onValueChanged` with the new value, and shows its `graphic` (the check mark) only while on.
#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/render/sprite.h"
#include "engine/ui/binding.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_system.h"

namespace engine {

template <class T>
class TypeBuilder;

class Selectable : public Component, public PointerHandler, public WidgetVisual {
 public:
  bool interactable = true;
  Ref<Graphic> targetGraphic;                 // none: the first graphic on this object
  Color normalColor{1, 1, 1, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  SpritePtr pressedSprite;                    // optional, for image targets
  SpritePtr disabledSprite;

  void SetInteractable(bool on) { interactable = on; }
  bool IsInteractable() const { return interactable; }
  bool IsPressed() const { return pressed; }

  void OnCreate() override;
  void OnDisable() override;
  void OnPointerDown(const PointerEventData& event) override;
  void OnPointerUp(const PointerEventData& event) override;
  void RefreshVisual() override;

  static void Reflect(TypeBuilder<Selectable>& t);

 private:
  bool pressed = false;
};

class Button : public Selectable {
 public:
  SceneEvent<> onClick;

  // What a click does (also callable from code and from bindings).
  void Press();

  void OnPointerClick(const PointerEventData& event) override;
  static void Reflect(TypeBuilder<Button>& t);
};

class Toggle : public Selectable {
 public:
  SceneEvent<bool> onValueChanged;
  Ref<Graphic> graphic;  // shown while on

  bool IsOn() const { return isOn; }
  // Raises onValueChanged when the value changes.
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);

  void OnPointerClick(const PointerEventData& event) override;
  void RefreshVisual() override;
  static void Reflect(TypeBuilder<Toggle>& t);

 private:
  bool isOn = false;
};

}  // namespace engine
