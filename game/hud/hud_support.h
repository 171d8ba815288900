// What the HUD and its panels share: the level number of the open scene, safe reads of the per-level
// lists, and scene changes through the scene's curtain.
#pragma once

#include <string>
#include <vector>

#include "engine/core/handle.h"

namespace engine {
class World;
}
class Loading;

namespace hud {

// The active scene's name read as an integer; 0 when it is no number (not a level scene).
int LevelNumber(const engine::World& world);
// Entry `index` of `list`, or `fallback` when the list has no such entry.
int EntryOr(const std::vector<int>& list, int index, int fallback);
// The curtain closes and `scene` loads `Loading::CloseSeconds` later. Without a curtain (a scene
// authored without one) the scene loads at the start of the next frame, with a warning.
void ChangeScene(engine::World& world, const engine::Ref<Loading>& loading, const std::string& scene);
// The scene's curtain when a panel was given none: the object named "Curtain" with a Loading.
engine::Ref<Loading> FindCurtain(const engine::World& world);

}  // namespace hud
