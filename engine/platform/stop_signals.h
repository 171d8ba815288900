// SIGTERM (the desktop logging out, `kill`) and SIGINT (Ctrl-C in the terminal) as a request to stop,
// so the frame loop ends the way it ends on a quit and the exit flush of the preferences runs. The
// window loop gets the same from SDL as a quit event; a headless run has no event queue and asks here.
#pragma once

namespace engine {

// Installs the handlers (again, over SDL's, once SDL is started).
void CatchStopSignals();
// The signal that asked the run to stop, or 0.
int PendingStopSignal();
// "SIGTERM", "SIGINT" or "signal N".
const char* StopSignalName(int signal);

}  // namespace engine
