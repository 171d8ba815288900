// The window's event pump: the primary pointer from the left mouse button or the first touch, window
// state changes that pause the application, and the request to quit.
#pragma once

#include <cstdint>

namespace engine {

class World;
class WindowTarget;

struct WindowEventSettings {
  bool pauseOnFocusLoss = true;
};

class WindowEvents {
 public:
  WindowEvents(World& world, WindowTarget& window, WindowEventSettings settings = {});
  // Handles every queued event; returns false once the window was closed.
  bool Pump();

 private:
  World& world;
  WindowTarget& window;
  WindowEventSettings settings;
  std::int64_t finger = -1;  // the touch that drives the pointer, -1 when none
  bool minimised = false;
  bool unfocused = false;
  void UpdatePause();
};

}  // namespace engine
