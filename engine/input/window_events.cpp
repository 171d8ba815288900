/*
 * Drains SDL's event queue once per Pump and sorts it into pointer events, back presses, pause
 * changes and the quit answer. Pointer events are converted to game-screen pixels and wait in a
 * buffer until BeforeFrame moves them to the world's queue, so Pump has to come first for them to
 * reach the same frame. Back presses and pauses go to the world from inside Pump.
 */
#include "engine/input/window_events.h"

#include <SDL.h>

#include "engine/core/world.h"
#include "engine/input/back_key.h"
#include "engine/render/render_target.h"

namespace engine {

WindowEvents::WindowEvents(World& w, WindowTarget& win, WindowEventSettings s) : world(w), window(win), settings(s) {}

void WindowEvents::UpdatePause() {
  // Both reasons are joined into one call because they share the System pause source: reported
  // separately, a restored window that still lacks focus would end the pause.
  world.SetApplicationPaused(minimised || (settings.pauseOnFocusLoss && unfocused));
}

bool WindowEvents::Pump() {
  SDL_Event e;
  // Mouse coordinates are in window points; the renderer may have more pixels (high-density screens),
  // and the game screen may sit between bars: pointer positions are the game screen's pixels.
  const Vec2 k = window.PixelsPerPoint();
  const GameScreen screen = window.Screen();
  const float ox = static_cast<float>(screen.x), oy = static_cast<float>(screen.y);
  int ww = 1, wh = 1;
  SDL_GetWindowSize(static_cast<SDL_Window*>(window.NativeWindow()), &ww, &wh);
  const float pw = static_cast<float>(ww) * k.x, ph = static_cast<float>(wh) * k.y;
  // Scales points to pixels, then takes off the game screen's origin: with k.x = 2 and ox = 100, x
  // = 300 becomes 500. A click on a left bar gives a negative x, which is passed on unclamped.
  auto point = [&](float x, float y) { return Vec2{x * k.x - ox, y * k.y - oy}; };
  // SDL gives touches as fractions of the window, so the full pixel size scales them: with pw =
  // 2000 and ox = 100, x = 0.5 becomes 900.
  auto fingerPoint = [&](float x, float y) { return Vec2{x * pw - ox, y * ph - oy}; };
  std::vector<PointerEvent>& input = pointer;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT: return false;
      case SDL_MOUSEBUTTONDOWN:
        // SDL can also report a touch as a mouse event under this id; taking it too would count
        // one touch twice.
        if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
          input.push_back({PointerEvent::Kind::Down, point(static_cast<float>(e.button.x), static_cast<float>(e.button.y))});
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
          input.push_back({PointerEvent::Kind::Up, point(static_cast<float>(e.button.x), static_cast<float>(e.button.y))});
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID) input.push_back({PointerEvent::Kind::Move, point(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y))});
        break;
      case SDL_FINGERDOWN:
        // The first finger down keeps the pointer until it lifts, so a second finger can neither
        // move nor end the gesture.
        if (finger < 0) {
          finger = e.tfinger.fingerId;
          input.push_back({PointerEvent::Kind::Down, fingerPoint(e.tfinger.x, e.tfinger.y)});
        }
        break;
      case SDL_FINGERMOTION:
        if (e.tfinger.fingerId == finger)
          input.push_back({PointerEvent::Kind::Move, fingerPoint(e.tfinger.x, e.tfinger.y)});
        break;
      case SDL_FINGERUP:
        if (e.tfinger.fingerId == finger) {
          finger = -1;
          input.push_back({PointerEvent::Kind::Up, fingerPoint(e.tfinger.x, e.tfinger.y)});
        }
        break;
      case SDL_KEYDOWN:
        // One step back, once per press: auto-repeat of a held key is not a second press.
        if ((e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) && !e.key.repeat)
          world.GetSystem<BackKey>().Press();
        if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat) window.ToggleFullScreen();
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
