/*
 * Small helpers that turn the scene name into a level number, guard list reads and send scene
 * changes through the curtain when there is one.
 */
#include "game/hud/hud_support.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/shell/loading.h"
#include "game/toolkit/integer_name.h"

namespace hud {

int LevelNumber(const engine::World& world) { return ParseIntegerName(world.ActiveSceneName()).value_or(0); }

int EntryOr(const std::vector<int>& list, int index, int fallback) {
  // The sign is checked before the cast: level 0 asks for index -1, which would otherwise turn
  // into a huge unsigned index.
  if (index < 0 || index >= static_cast<int>(list.size())) return fallback;
  return list[static_cast<std::size_t>(index)];
}

void ChangeScene(engine::World& world, const engine::Ref<Loading>& loading, const std::string& scene) {
  if (loading) {
    loading->LoadScene(scene, Loading::CloseSeconds);
    return;
  }
  engine::Log::Warning("level HUD: no curtain in scene '" + world.ActiveSceneName() + "'; loading '" + scene +
                       "' without one");
  world.LoadScene(scene);
}

engine::Ref<Loading> FindCurtain(const engine::World& world) {
  if (engine::SceneObject* o = world.Find("Curtain")) return o->GetComponent<Loading>();
  return nullptr;
}

}  // namespace hud
