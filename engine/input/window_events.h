// The window's event pump: the primary pointer from the left mouse button or the first touch, window
// state changes that pause the application, and the request to quit. The pointer is the window's
// pointer driver: Pump collects the mouse and touch events, BeforeFrame hands them to the input queue
// with the other drivers' (see pointer_driver.h).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/input/pointer_driver.h"

namespace engine {

class World;
class WindowTarget;

struct WindowEventSettings {
  bool pauseOnFocusLoss = true;
};

class WindowEvents final : public PointerDriver {
 public:
  WindowEvents(World& world, WindowTarget& window, WindowEventSettings settings = {});
  // Handles every queued event; returns false once the window was closed.
  bool Pump();
  void BeforeFrame(const World& world, const DriverTick& tick, DriverOutput& out) override;

 private:
  World& world;
  WindowTarget& window;
  WindowEventSettings settings;
  std::vector<PointerEvent> pointer;  // collected by Pump, handed over before the frame
  std::int64_t finger = -1;  // the touch that drives the pointer, -1 when none
  bool minimised = false;
  bool unfocused = false;
  void UpdatePause();
};

}  // namespace engine
