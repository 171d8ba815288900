#include "level_fixture.h"

// Every group level keeps its controller on the top-level object "Level".
SceneAbstract* LevelFixture::FindLevel() {
  engine::SceneObject* holder = run->world->Find("Level");
  if (!holder) return nullptr;
  for (const auto& c : holder->Components())
    if (auto* s = dynamic_cast<SceneAbstract*>(c.get())) return s;
  return nullptr;
}
