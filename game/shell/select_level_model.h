// The level select's one setting: how many cards it builds (the number of playable levels).
#pragma once

#include "engine/core/component.h"
#include "engine/scene/type_registry.h"

class SelectLevelModel : public engine::Component {
 public:
  int MaxNumberSene = 7;

  static void Reflect(engine::TypeBuilder<SelectLevelModel>& t) {
    t.Field("MaxNumberSene", &SelectLevelModel::MaxNumberSene);
  }
};
