#include "engine/input/window_events.h"

#include <SDL.h>

#include "engine/core/world.h"
#include "engine/render/render_target.h"

namespace engine {

WindowEvents::WindowEvents(World& w, WindowTarget& win, WindowEventSettings s) : world(w), window(win), settings(s) {}

void WindowEvents::UpdatePause() {
  world.SetApplicationPaused(minimised || (settings.pauseOnFocusLoss && unfocused));
}

bool WindowEvents::Pump() {
  SDL_Event e;
  // Mouse coordinates are in window points; the renderer may have more pixels (high-density screens).
  int ww = 1, wh = 1;
  SDL_GetWindowSize(static_cast<SDL_Window*>(window.NativeWindow()), &ww, &wh);
  float kx = static_cast<float>(window.Width()) / static_cast<float>(std::max(ww, 1));
  float ky = static_cast<float>(window.Height()) / static_cast<float>(std::max(wh, 1));
  std::vector<PointerEvent>& input = pointer;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT: return false;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
          input.push_back({PointerEvent::Kind::Down, {e.button.x * kx, e.button.y * ky}});
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
          input.push_back({PointerEvent::Kind::Up, {e.button.x * kx, e.button.y * ky}});
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID) input.push_back({PointerEvent::Kind::Move, {e.motion.x * kx, e.motion.y * ky}});
        break;
      case SDL_FINGERDOWN:
        if (finger < 0) {
          finger = e.tfinger.fingerId;
          input.push_back({PointerEvent::Kind::Down, {e.tfinger.x * window.Width(), e.tfinger.y * window.Height()}});
        }
        break;
      case SDL_FINGERMOTION:
        if (e.tfinger.fingerId == finger)
          input.push_back({PointerEvent::Kind::Move, {e.tfinger.x * window.Width(), e.tfinger.y * window.Height()}});
        break;
      case SDL_FINGERUP:
        if (e.tfinger.fingerId == finger) {
          finger = -1;
          input.push_back({PointerEvent::Kind::Up, {e.tfinger.x * window.Width(), e.tfinger.y * window.Height()}});
        }
        break;
      case SDL_APP_WILLENTERBACKGROUND: minimised = true; UpdatePause(); break;
      case SDL_APP_DIDENTERFOREGROUND: minimised = false; UpdatePause(); break;
      case SDL_WINDOWEVENT:
        if (e.window.windowID != window.WindowId()) break;
        if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) minimised = true;
        if (e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN) minimised = false;
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) unfocused = true;
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) unfocused = false;
        UpdatePause();
        break;
      default: break;
    }
  }
  return true;
}

void WindowEvents::BeforeFrame(const World& /*world*/, const DriverTick& /*tick*/, DriverOutput& out) {
  for (const PointerEvent& e : pointer) out.Push(e);
  pointer.clear();
}

}  // namespace engine
