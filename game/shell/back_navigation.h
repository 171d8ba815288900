// The back key (Esc, the phone's back key) outside the panels: every screen goes one step back. The
// main menu and the level select add their own handlers while they are open; this rule, added once
// per run with the registry and so asked last, takes a level back to the level select, behind the
// curtain, as the settings panel's back button does, once the level's HUD has no panel open (an open
// hint or settings panel closes first). Other panels may add a handler of their own while they are
// open; it is asked first.
#pragma once

namespace engine {
class World;
}

class Loading;

namespace Shell {

// True while `loading` is closing towards another scene: a second step back then does nothing.
bool IsLeaving(const Loading* loading);

// The curtain of the open scene, or null.
Loading* FindCurtain(engine::World& world);

void InstallLevelBackRule(engine::World& world);

}  // namespace Shell
