#include "engine/render/video.h"

#include <SDL.h>
#include <SDL_image.h>

namespace engine {

std::string InitVideo() {
#if defined(__linux__) && !defined(__ANDROID__)
  // A desktop without X or Wayland has no display; asking SDL would only print its own complaints.
  if (!SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY") && !SDL_getenv("SDL_VIDEODRIVER"))
    return "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
#endif
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // touches arrive once, as touches
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER | SDL_INIT_GAMECONTROLLER) != 0) return SDL_GetError();
  // SDL falls back to drivers that show nothing when there is no display; that is no window either.
  const char* driver = SDL_GetCurrentVideoDriver();
  std::string name = driver ? driver : "";
  if (name.empty() || name == "dummy" || name == "offscreen" || name == "evdev") {
    SDL_Quit();
    return "no display (video driver '" + name + "')";
  }
  IMG_Init(IMG_INIT_PNG);
  return {};
}

std::string InitHeadless() {
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_EVENTS) != 0) return SDL_GetError();
  IMG_Init(IMG_INIT_PNG);
  return {};
}

void ShutdownVideo() {
  IMG_Quit();
  SDL_Quit();
}

double RealSeconds() {
  return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

void SleepSeconds(double seconds) {
  if (seconds > 0) SDL_Delay(static_cast<Uint32>(seconds * 1000.0));
}

}  // namespace engine

