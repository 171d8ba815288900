// A development scene's driver: some seconds after the scene opens it leaves for another scene through
// the curtain, as the game's buttons do, so a whole transition (opening, closing, load) can be watched
// or captured headless without pressing anything.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/scene/type_registry.h"
#include "game/shell/loading.h"

class CurtainDemo : public engine::Component {
 public:
  engine::Ref<Loading> loading;
  std::string nextScene;
  float delay = 4.5f;  // seconds of game time after the first frame

  void OnStart() override;

  static void Reflect(engine::TypeBuilder<CurtainDemo>& t);

 private:
  engine::Routine LeaveLater();
};
