// The "one step back" key: Esc on a desktop, the phone's back key (SDL's AC Back), or "back" in an
// input script. A press goes to the handlers, the one added last first, until one takes it; screens
// add a handler while they are open (a panel closes itself, a scene leaves for the one before it)
// and remove it when they close, so the innermost open screen always answers.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/system.h"

namespace engine {

class BackKey final : public System {
 public:
  using HandlerId = std::uint32_t;
  // Returns true when it took the press.
  using Handler = std::function<bool()>;

  explicit BackKey(World& world) : System(world, SystemOrder::Custom) {}

  HandlerId AddHandler(Handler handler);
  void RemoveHandler(HandlerId id);

  // Queues a press; it is handed out in the next frame's input step, as pointer presses are.
  void Press() { ++pending; }
  // Whether a press was handed out this frame (taken or not).
  bool PressedThisFrame() const { return pressedThisFrame; }

  void BeginFrame() override;

 private:
  void Dispatch();

  struct Entry {
    HandlerId id;
    Handler fn;
  };
  std::vector<Entry> handlers;
  HandlerId lastId = 0;
  int pending = 0;
  bool pressedThisFrame = false;
};

}  // namespace engine
