/*
 * Gives the back key its meaning inside a level. The handler works down an order: ignore scenes
 * that are not levels, swallow the key while the curtain closes, close an open HUD panel, and only
 * then play the button sound and load the level select.
 */
#include "game/shell/back_navigation.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/back_key.h"
#include "game/audio/audio_service.h"
#include "game/hud/game_view.h"
#include "game/shell/boot_target.h"
#include "game/shell/constanst.h"
#include "game/shell/game_services.h"
#include "game/shell/loading.h"

namespace Shell {

bool IsLeaving(const Loading* loading) { return loading && loading->close && loading->close->ActiveSelf(); }

namespace {
// The first match in visiting order wins; objects inactive in the hierarchy are skipped.
template <class C>
C* FindActive(engine::World& world) {
  C* found = nullptr;
  world.ForEachObject([&](engine::SceneObject& o) {
    if (!found && o.ActiveInHierarchy())
      if (C* c = o.GetComponent<C>()) found = c;
  });
  return found;
}
}  // namespace

Loading* FindCurtain(engine::World& world) { return FindActive<Loading>(world); }

void InstallLevelBackRule(engine::World& world) {
  // The handler keeps a reference to world, so world must outlive it.
  world.GetSystem<engine::BackKey>().AddHandler([&world] {
    const std::string& scene = world.ActiveSceneName();
    if (!Entry::SceneNeedsServices(scene) || scene == Constanst::MainScene || scene == Constanst::SelectLevel)
      return false;
    Loading* curtain = FindCurtain(world);
    // Tested before the panels, so a key pressed during the closing neither shuts a panel nor
    // starts a second load.
    if (IsLeaving(curtain)) return true;
    // An open panel of the level's HUD closes first; the level is left only from the bare level.
    if (GameView* hud = FindActive<GameView>(world); hud && hud->CloseOpenPanel()) return true;
    // Each lookup is tested, so a missing registry or audio service costs only the sound.
    if (engine::SceneObject* o = world.FindWithTag(Constanst::ServicesTag))
      if (auto* registry = o->GetComponent<Services::GameServices>())
        if (auto* audio = registry->GetService<Services::AudioService>()) audio->PlaySoundGame(SoundGame::button);
    if (curtain) curtain->LoadScene(Constanst::SelectLevel, Loading::CloseSeconds);
    else world.LoadScene(Constanst::SelectLevel);
    return true;
  });
}

}  // namespace Shell
