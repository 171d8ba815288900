// Pointer drivers: whatever moves the primary pointer. The window's mouse and touch are one, a headless
// run's input script another, an automatic player a third. Both run loops (app/runner.cpp) ask every
// driver for its events at one place, right before each frame (paused frames included), and the events
// go into the world's one input queue (World::Input()), so the frame cannot tell the drivers apart:
// they are read in step 3 and claimed by the ads and the interface like any press.
//
// Writing a driver: derive from PointerDriver and implement BeforeFrame. It may read the world as it
// stands after the previous frame (find objects, ask the main camera where they are on the screen,
// read the pointer state), and it acts on the game only through DriverOutput: pointer events into the
// queue, and for scripted runs the application going to the background and back. It never calls a
// component, a hook or the world's frame itself.
#pragma once

#include <memory>
#include <vector>

#include "engine/input/pointer.h"

namespace engine {

class World;

// When a driver is asked: the frame about to run, counted from 0, and the run time before it (the
// headless loop: frames x step, paused or not; the window: real seconds since the start).
struct DriverTick {
  long frame = 0;
  double runTime = 0;
};

// What a driver may do to the game.
class DriverOutput {
 public:
  explicit DriverOutput(World& world) : world(world) {}
  void Push(PointerEvent event);
  void Down(Vec2 screen) { Push({PointerEvent::Kind::Down, screen}); }
  void Move(Vec2 screen) { Push({PointerEvent::Kind::Move, screen}); }
  void Up(Vec2 screen) { Push({PointerEvent::Kind::Up, screen}); }
  // The application leaves the foreground (true) or comes back (false), as a phone's home button does.
  void SetInBackground(bool inBackground);
  // The back key (Esc, a phone's back key).
  void PressBack();

 private:
  World& world;
};

class PointerDriver {
 public:
  virtual ~PointerDriver() = default;
  virtual void BeforeFrame(const World& world, const DriverTick& tick, DriverOutput& out) = 0;
};

// The drivers of one run, asked in the order they were added.
class PointerDrivers {
 public:
  void Add(std::unique_ptr<PointerDriver> driver) {
    order.push_back(driver.get());
    owned.push_back(std::move(driver));
  }
  void Add(PointerDriver& driver) { order.push_back(&driver); }  // one that lives elsewhere (the window's)
  void BeforeFrame(World& world, const DriverTick& tick);
  bool Empty() const { return order.empty(); }

 private:
  std::vector<PointerDriver*> order;
  std::vector<std::unique_ptr<PointerDriver>> owned;
};

}  // namespace engine
