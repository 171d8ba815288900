// Engine modules that take part in the frame (physics, tweens, animation, drawing, the screen-space
// layer, the outside stand-ins) derive from System and are made on first use by World::GetSystem.
//
// Within each step of the frame, systems run in the order of their SystemOrder, whatever order they
// were made in (a scene that makes its canvas before the ad services still has the ads claim presses
// first). Systems of equal order run in the order they were made.
#pragma once

namespace engine {

class World;

// Where a system runs within each step. Ascending; the gaps leave room for systems to come.
enum class SystemOrder : int {
  Overlay = 100,    // the ad stand-ins: claim presses on an ad before anything else sees them
  Interface = 200,  // the screen-space layer: lays out, claims presses on widgets and panels
  Physics = 300,    // moves bodies, steps, reports overlaps (fixed steps)
  Tweens = 400,     // after the timed sequences that start them
  Animation = 500,  // animation state machines, then particles
  Particles = 550,
  Audio = 600,
  Drawing = 900,    // last: draws what every other system left
  Custom = 1000,    // systems of game code and tests that need no particular place
};

class System {
 public:
  System(World& world, SystemOrder order) : world(world), order(order) {}
  virtual ~System() = default;
  System(const System&) = delete;
  System& operator=(const System&) = delete;

  SystemOrder Order() const { return order; }

  virtual void BeginFrame() {}                 // step 3, after the pointer is read
  virtual void FixedStep(float /*dt*/) {}      // step 4, after the fixed-step hooks
  virtual void AfterRoutines(float /*dt*/) {}  // step 7, after the timed sequences (tweens)
  virtual void Animate(float /*dt*/) {}        // step 8
  virtual void Draw() {}                       // step 10
  virtual void EndFrame() {}                   // after the deferred destroys
  virtual void PausedFrame(float /*realDt*/) {}  // each frame while the application is paused
  virtual void OnApplicationPause(bool /*paused*/) {}

 protected:
  World& world;

 private:
  SystemOrder order;
};

}  // namespace engine
