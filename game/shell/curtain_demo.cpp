/*
 * Waits delay seconds and then asks the curtain for nextScene; the handle is read after the wait,
 * so a curtain destroyed meanwhile means no scene change.
 */
#include "game/shell/curtain_demo.h"

void CurtainDemo::OnStart() { StartRoutine(LeaveLater()); }

engine::Routine CurtainDemo::LeaveLater() {
  co_await engine::Seconds(delay);
  if (Loading* curtain = loading.Get()) curtain->LoadScene(nextScene, Loading::CloseSeconds);
}

void CurtainDemo::Reflect(engine::TypeBuilder<CurtainDemo>& t) {
  t.Required("loading", &CurtainDemo::loading).Required("nextScene", &CurtainDemo::nextScene).Field("delay", &CurtainDemo::delay);
}

PUTAWAY_REGISTER_COMPONENT_AS(CurtainDemo, "CurtainDemo")
