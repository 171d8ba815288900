/*
 * Detours a run that needs the services through the boot scene: StartScene parks the requested
 * name in the world's BootTarget, and TakeSceneAfterBoot later hands it out.
 */
#include "game/shell/boot_target.h"

#include <algorithm>
#include <cctype>

#include "engine/core/world.h"
#include "game/shell/constanst.h"

namespace Entry {

namespace {
// Accepts 1 to 999 without a leading zero: "4" and "120" pass, while "0", "04" and "1000" fail.
bool IsLevelNumber(std::string_view name) {
  return !name.empty() && name.size() <= 3 && name[0] != '0' &&
         std::all_of(name.begin(), name.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
}
}  // namespace

bool SceneNeedsServices(std::string_view name) {
  return name == Constanst::MainScene || name == Constanst::SelectLevel || IsLevelNumber(name);
}

std::string StartScene(engine::World& world, const std::string& requested) {
  if (!SceneNeedsServices(requested)) return requested;
  world.GetSystem<BootTarget>().sceneAfterBoot = requested;
  return Constanst::EntryScene;
}

std::string TakeSceneAfterBoot(engine::World& world) {
  std::string& kept = world.GetSystem<BootTarget>().sceneAfterBoot;
  // Copied before the clear, since kept refers to the stored string itself.
  std::string next = kept.empty() ? std::string(Constanst::MainScene) : kept;
  kept.clear();
  return next;
}

}  // namespace Entry
