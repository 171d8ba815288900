// Start-up and shut-down of the SDL pieces drawing needs. Headless runs need no video device.
#pragma once

#include <string>

namespace engine {

// Initialises SDL's video and events; returns an error message (for example: no display) or empty.
std::string InitVideo();
// Initialises what headless drawing and image loading need (no display).
std::string InitHeadless();
void ShutdownVideo();
double RealSeconds();  // a monotonic clock
void SleepSeconds(double seconds);

}  // namespace engine

