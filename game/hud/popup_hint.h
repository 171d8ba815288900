// The hint panel: shows the level's hint picture (the solved level). The HUD opens it by activating its
// object and closes it through ClosePopUp, which plays the closing animation and deactivates the panel
// a second later; every opening plays the opening animation from its start.
#pragma once

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/render/sprite.h"
#include "engine/scene/type_registry.h"
#include "engine/ui/graphic.h"

class PopupHint : public engine::Component {
 public:
  static constexpr float CloseSeconds = 1.0f;

  engine::Ref<engine::Animator> myAnim;
  engine::SpritePtr spriteHint;
  engine::Ref<engine::Image> imgHint;

  void ClosePopUp();

  void OnCreate() override;
  void OnEnable() override;

  static void Reflect(engine::TypeBuilder<PopupHint>& t);

 private:
  engine::Routine HideLater();
  bool isClosing = false;
};
