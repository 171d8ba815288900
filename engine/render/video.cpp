#include "engine/render/video.h"

#include <SDL.h>
#include <SDL_image.h>

namespace engine {

std::string InitVideo() {
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // touches arrive once, as touches
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) return SDL_GetError();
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

namespace engine {
std::string UserDataDirectory() {
  char* path = SDL_GetPrefPath("putaway", "putaway");
  if (!path) return {};
  std::string out(path);
  SDL_free(path);
  while (out.size() > 1 && out.back() == '/') out.pop_back();
  return out;
}
}  // namespace engine
