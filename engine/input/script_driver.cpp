/*
 * Moves one index through the time-sorted events, so each is handed over once.
 */
#include "engine/input/script_driver.h"

namespace engine {

void ScriptDriver::BeforeFrame(const World& /*world*/, const DriverTick& tick, DriverOutput& out) {
  // The 1e-9 absorbs rounding in runTime, so an event due exactly now does not slip a frame.
  while (next < events.size() && events[next].time <= tick.runTime + 1e-9) {
    const ScriptEvent& e = events[next++];
    if (e.kind == ScriptEvent::Kind::Pointer) out.Push(e.pointer);
    else if (e.kind == ScriptEvent::Kind::Back) out.PressBack();
    else out.SetInBackground(e.kind == ScriptEvent::Kind::Background);
  }
}

}  // namespace engine
