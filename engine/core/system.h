// Engine modules that take part in the frame (physics, tweens, animation, drawing, the screen-space
// layer, the outside stand-ins) derive from System and are made on first use by World::GetSystem.
// Within one step, systems run in the order they were made.
#pragma once

namespace engine {

class World;

class System {
 public:
  explicit System(World& world) : world(world) {}
  virtual ~System() = default;
  System(const System&) = delete;
  System& operator=(const System&) = delete;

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
};

}  // namespace engine
