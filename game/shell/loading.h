// The scene curtain. Every scene but the boot scene carries one: it opens for 3.0 seconds when the
// scene opens, and closes before the next scene is loaded so the player never sees the swap. The two
// panels animate while they are active; this component only shows and hides them at the right times.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/scene_object.h"
#include "engine/scene/type_registry.h"

class Loading : public engine::Component {
 public:
  static constexpr float OpenSeconds = 3.0f;
  // What every caller passes to LoadScene: the closing animation's length.
  static constexpr float CloseSeconds = 1.2f;

  engine::Ref<engine::SceneObject> open;
  engine::Ref<engine::SceneObject> close;

  // Shows the closing curtain now and loads `nameScene` `time` seconds of game time later. A load
  // requested by anyone else first replaces the scene, and this sequence ends with it.
  void LoadScene(const std::string& nameScene, float time);
  void PlayOpen();
  void PlayClose();

  void OnCreate() override;

  static void Reflect(engine::TypeBuilder<Loading>& t);

 private:
  engine::Routine HideOpenLater();
  engine::Routine CloseThenLoad(std::string nameScene, float time);
};
