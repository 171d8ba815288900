// One card of the level select: the level's thumbnail, its best star count, or a lock while the level
// is not open. The card's name is the scene it opens; an open card loads it behind the curtain.
#pragma once

#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/scene_object.h"
#include "engine/render/sprite.h"
#include "engine/scene/type_registry.h"
#include "engine/ui/graphic.h"
#include "engine/ui/label.h"
#include "engine/ui/widgets.h"
#include "game/shell/loading.h"

class Card : public engine::Component {
 public:
  engine::Ref<engine::Image> picture;
  engine::Ref<engine::SceneObject> block;
  std::vector<engine::Ref<engine::Toggle>> stars;
  engine::Ref<engine::Button> btn;
  engine::Ref<engine::SceneObject> groupStars;
  engine::Ref<engine::Animator> anim;
  int score = -1;
  engine::Ref<Loading> loading;
  // Shows the level's number (the card's name) when set.
  engine::Ref<engine::Label> number;

  void Initialize(int score, engine::SpritePtr pic, Loading* loading);
  bool IsOpen() const { return score >= 0; }

  void OnStart() override;

  static void Reflect(engine::TypeBuilder<Card>& t);

 private:
  void SetUp();
  void OnPress();

  engine::SpritePtr pic;
  bool initialized = false;
  bool setUp = false;
};
