// A level number carried across scene loads on its own persistent object.
#pragma once

#include "engine/core/component.h"
#include "engine/scene/type_registry.h"

namespace Parameters {

class GameParameters : public engine::Component {
 public:
  int Level() const { return level; }
  void Level(int value) { level = value; }

  void OnStart() override;

  static void Reflect(engine::TypeBuilder<GameParameters>& t) { t.Field("Level", &GameParameters::level); }

 private:
  int level = 0;
};

}  // namespace Parameters
