// The input script of a headless run as a pointer driver: before each frame it hands over the events
// whose time has come (script times are run time, so a paused game does not hold the script back).
#pragma once

#include <cstddef>
#include <vector>

#include "engine/input/input_script.h"
#include "engine/input/pointer_driver.h"

namespace engine {

class ScriptDriver final : public PointerDriver {
 public:
  explicit ScriptDriver(std::vector<ScriptEvent> events) : events(std::move(events)) {}
  void BeforeFrame(const World& world, const DriverTick& tick, DriverOutput& out) override;
  bool Finished() const { return next >= events.size(); }

 private:
  std::vector<ScriptEvent> events;
  std::size_t next = 0;
};

}  // namespace engine
