// The primary pointer: the left mouse button, the first touch, or a script. Raw events queue up as they
// arrive; each frame takes them in order, so a press, the holding and a release are each seen in
// exactly one frame's state, and a press and a release that arrive in one frame are kept apart (press
// this frame, release the next). The queue keeps its storage, so a drag allocates nothing per event.
//
// A press has an owner. In the frame of the press the systems that draw over the world claim it in
// their fixed order (see SystemOrder): an ad stand-in on screen first, then the screen-space layer (a
// widget, a panel or a blocker that takes presses). The claim holds for the whole gesture, press to
// release. Two views of one pointer follow from it:
//  - State(): every press, claimed or not, for code that only asks whether the player touched the
//    screen (idle timers, "pressed this frame" rules of menus and the HUD);
//  - Unclaimed(): what code that picks objects in the world reads (the level routing, the bookshelf).
//    A claimed gesture is not there at all: no press, no hold, no release, so a press on a button ends
//    no gesture that an earlier unclaimed press started.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace engine {

struct PointerEvent {
  enum class Kind { Down, Move, Up } kind;
  Vec2 position;  // screen pixels, origin top left
};

// Who took the current gesture's press. The order of the values is the order in which they claim.
enum class PressOwner : std::uint8_t { None, Overlay, Interface };

struct PointerState {
  bool pressed = false;   // went down this frame
  bool held = false;      // down now (press frame included, release frame excluded)
  bool released = false;  // went up this frame
  Vec2 position;          // screen pixels, origin top left
  bool known = false;     // any event seen yet
  PressOwner owner = PressOwner::None;  // of the gesture under way (kept in the frame of its release)
};

class PointerInput {
 public:
  void Push(PointerEvent event) { pending.push_back(event); }
  void BeginFrame();
  const PointerState& State() const { return state; }
  // The state without a claimed gesture: position and `known` as in State(), pressed, held and
  // released false while the gesture under way belongs to an ad or the interface.
  PointerState Unclaimed() const;
  // Claims this frame's press for `owner`. Only a press can be claimed, and the first claim of a press
  // stands (the systems claim in their order, so a later one never takes a press from an earlier one).
  void Claim(PressOwner owner);
  bool IsClaimed() const { return state.owner != PressOwner::None; }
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
