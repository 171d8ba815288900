#include "engine/input/pointer.h"

namespace engine {

void PointerInput::BeginFrame() {
  state.pressed = false;
  state.released = false;
  bool transition = false;
  while (!pending.empty()) {
    const PointerEvent e = pending.front();
    if (e.kind == PointerEvent::Kind::Down) {
      if (state.held) {  // a second press without a release: the pointer is already down
        pending.pop_front();
        continue;
      }
      if (transition) break;  // keep it for the next frame
      state.pressed = state.held = true;
      transition = true;
    } else if (e.kind == PointerEvent::Kind::Up) {
      if (!state.held) {
        pending.pop_front();
        continue;
      }
      if (transition) break;
      state.released = true;
      state.held = false;
      transition = true;
    }
    state.position = e.position;
    state.known = true;
    pending.pop_front();
  }
}

}  // namespace engine
