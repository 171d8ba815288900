// The level thumbnails of the level select: entry i is the picture of the level named i+1. Each
// level's thumbnail is drawn from the level itself into sprites/levels/thumb_N.png (N = 1, 2, ...);
// a level without one yet shows the placeholder picture, so a new level never leaves a hole.
// A scene may instead list the pictures itself in `listSprite`.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/sprite.h"
#include "engine/scene/type_registry.h"

class ListSpiteLevel : public engine::Component {
 public:
  std::vector<engine::SpritePtr> listSprite;
  int count = 7;  // how many thumbnails the convention provides when `listSprite` is not given
  engine::SpritePtr placeholder;

  // The thumbnail path of the level named `level`.
  static std::string ThumbnailPath(int level);

  // Fills `listSprite` from the convention once, if the scene did not list the pictures.
  void Resolve();

  static void Reflect(engine::TypeBuilder<ListSpiteLevel>& t);

 private:
  bool resolved = false;
};
