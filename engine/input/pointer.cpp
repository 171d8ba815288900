#include "engine/input/pointer.h"

#include <cstddef>

namespace engine {

void PointerInput::BeginFrame() {
  state.pressed = false;
  state.released = false;
  // A gesture's owner lasts until the frame after its release.
  if (!state.held) state.owner = PressOwner::None;
  bool transition = false;
  std::size_t taken = 0;
  for (; taken < pending.size(); ++taken) {
    const PointerEvent e = pending[taken];
    if (e.kind == PointerEvent::Kind::Down) {
      if (state.held) continue;  // a second press without a release: the pointer is already down
      if (transition) break;     // keep it for the next frame
      state.pressed = state.held = true;
      state.owner = PressOwner::None;
      transition = true;
    } else if (e.kind == PointerEvent::Kind::Up) {
      if (!state.held) continue;
      if (transition) break;
      state.released = true;
      state.held = false;
      transition = true;
    }
    state.position = e.position;
    state.known = true;
  }
  pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(taken));
}

PointerState PointerInput::Unclaimed() const {
  PointerState view = state;
  if (view.owner != PressOwner::None) view.pressed = view.held = view.released = false;
  return view;
}

void PointerInput::Claim(PressOwner owner) {
  if (state.pressed && state.owner == PressOwner::None) state.owner = owner;
}

}  // namespace engine
