// Frame time and the game clock. Frame time is the real elapsed time (or the fixed headless step),
// capped before scaling, times the time scale; the clock advances by it and stands still at scale 0.
#pragma once

#include <cstdint>

namespace engine {

struct Time {
  double time = 0;             // game clock, seconds
  float deltaTime = 0;         // this frame's scaled time (the fixed step inside fixed-step hooks)
  float unscaledDeltaTime = 0; // this frame's real time after the cap
  double unscaledTime = 0;     // sum of unscaled frame times
  float timeScale = 1;
  float fixedDeltaTime = 0.02f;
  float maximumDeltaTime = 1.0f / 3.0f;
  double fixedTime = 0;        // clock of the last fixed step
  std::uint64_t frameCount = 0;
  bool inFixedStep = false;
};

}  // namespace engine
