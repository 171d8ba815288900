// The primary pointer: the left mouse button, the first touch, or a script. Raw events queue up as they
// arrive; each frame takes them in order, so a press, the holding and a release are each seen in
// exactly one frame's state, and a press and a release that arrive in one frame are kept apart (press
// this frame, release the next). The queue keeps its storage, so a drag allocates nothing per event.
#pragma once

#include <vector>

#include "engine/core/math.h"

namespace engine {

struct PointerEvent {
  enum class Kind { Down, Move, Up } kind;
  Vec2 position;  // screen pixels, origin top left
};

struct PointerState {
  bool pressed = false;   // went down this frame
  bool held = false;      // down now (press frame included, release frame excluded)
  bool released = false;  // went up this frame
  Vec2 position;          // screen pixels, origin top left
  bool known = false;     // any event seen yet
};

class PointerInput {
 public:
  void Push(PointerEvent event) { pending.push_back(event); }
  void BeginFrame();
  const PointerState& State() const { return state; }
  bool HasPending() const { return !pending.empty(); }
  void Clear() {
    pending.clear();
    state = {};
  }

 private:
  std::vector<PointerEvent> pending;
  PointerState state;
};

}  // namespace engine
