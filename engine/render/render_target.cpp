/*
 * Draws frames through SDL into memory or a desktop window. The in-memory target uses a software
 * renderer on a surface it owns, while the window target fits the game screen into the window and
 * blacks out the rest. Both own a Canvas::Impl and lend out the Canvas built on it. A frame runs
 * from BeginFrame, which first drops textures of freed sprites, through drawing on that canvas, to
 * EndFrame, which presents it.
 */
#include "engine/render/render_target.h"

#include <SDL_image.h>

#include <algorithm>
#include <cstring>

#include "engine/core/log.h"
#include "engine/render/sdl_detail.h"

namespace engine {
namespace {

// Packs the pixel as 0xRRGGBBAA, so opaque red is 0xFF0000FF. A null surface or a position outside
// it gives 0, the same value as transparent black.
std::uint32_t PixelOf(SDL_Surface* surface, int x, int y) {
  if (!surface || x < 0 || y < 0 || x >= surface->w || y >= surface->h) return 0;
  Uint32 raw = 0;
  SDL_LockSurface(surface);
  const Uint8* row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
  // Rows are pitch bytes apart: with a pitch of 40 and 4 bytes a pixel, (2, 1) starts at byte 48.
  std::memcpy(&raw, row + x * surface->format->BytesPerPixel, surface->format->BytesPerPixel);
  SDL_UnlockSurface(surface);
  Uint8 r, g, b, a;
  SDL_GetRGBA(raw, surface->format, &r, &g, &b, &a);
  return (static_cast<std::uint32_t>(r) << 24) | (static_cast<std::uint32_t>(g) << 16) |
         (static_cast<std::uint32_t>(b) << 8) | a;
}

std::string Save(SDL_Surface* surface, const std::string& path) {
  if (IMG_SavePNG(surface, path.c_str()) != 0) return "cannot write '" + path + "': " + IMG_GetError();
  return {};
}

class OffscreenTarget final : public RenderTarget {
 public:
  OffscreenTarget(SDL_Surface* s, SDL_Renderer* r) : surface(s), canvas(impl) {
    impl.renderer = r;
    impl.width = s->w;
    impl.height = s->h;
  }
  // Textures belong to the renderer, so they go first; this also empties the maps, leaving nothing
  // for impl's own destructor to destroy afterwards. The surface goes last because the renderer
  // draws into it.
  ~OffscreenTarget() override {
    impl.ForgetTextures();
    SDL_DestroyRenderer(impl.renderer);
    SDL_FreeSurface(surface);
  }
  int Width() const override { return impl.width; }
  int Height() const override { return impl.height; }
  Canvas& BeginFrame() override {
    impl.DropRetiredTextures();
    return canvas;
  }
  // SavePng and ReadPixel read the surface directly, so drawing the renderer still has queued
  // reaches them only after this.
  void EndFrame() override { SDL_RenderPresent(impl.renderer); }
  std::string SavePng(const std::string& path) override { return Save(surface, path); }
  std::uint32_t ReadPixel(int x, int y) override { return PixelOf(surface, x, y); }

 private:
  SDL_Surface* surface;
  // Must stay declared before canvas, which is constructed from it.
  Canvas::Impl impl;
  Canvas canvas;
};

}  // namespace

std::unique_ptr<RenderTarget> CreateOffscreenTarget(int width, int height, std::string& error) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (!surface) {
    error = std::string("cannot make an offscreen image: ") + SDL_GetError();
    return nullptr;
  }
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  if (!renderer) {
    error = std::string("cannot make a software renderer: ") + SDL_GetError();
    // No target owns the surface yet, so it is freed here; on success the target takes over both
    // surface and renderer.
    SDL_FreeSurface(surface);
    return nullptr;
  }
  return std::make_unique<OffscreenTarget>(surface, renderer);
}

struct WindowTarget::Impl {
  SDL_Window* window = nullptr;
  Canvas::Impl canvasImpl;
  Canvas canvas{canvasImpl};
  // Also cleans up after a Create that stopped halfway, hence the checks for a missing renderer or
  // window.
  ~Impl() {
    canvasImpl.ForgetTextures();
    if (canvasImpl.renderer) SDL_DestroyRenderer(canvasImpl.renderer);
    if (window) SDL_DestroyWindow(window);
  }
};

WindowTarget::WindowTarget(std::unique_ptr<Impl> i) : impl(std::move(i)) {}
WindowTarget::~WindowTarget() = default;

std::unique_ptr<WindowTarget> WindowTarget::Create(const std::string& title, int width, int height, bool vsync,
                                                   std::string& error) {
  auto impl = std::make_unique<Impl>();
  impl->window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                  SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!impl->window) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return nullptr;
  }
  Uint32 flags = SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
  impl->canvasImpl.renderer = SDL_CreateRenderer(impl->window, -1, flags);
  // The software fallback does not ask for vsync, whatever the caller wanted.
  if (!impl->canvasImpl.renderer) impl->canvasImpl.renderer = SDL_CreateRenderer(impl->window, -1, SDL_RENDERER_SOFTWARE);
  if (!impl->canvasImpl.renderer) {
    error = std::string("cannot make a renderer: ") + SDL_GetError();
    return nullptr;
  }
  return std::unique_ptr<WindowTarget>(new WindowTarget(std::move(impl)));
}

// Computed afresh from the renderer's output size, so it follows resizing. A 1000 x 1000 output is
// narrower than 4:3 and gives a 1000 x 750 screen at y = 125.
GameScreen WindowTarget::Screen() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(impl->canvasImpl.renderer, &w, &h);
  return FitGameScreen(w, h);
}

int WindowTarget::Width() const { return Screen().width; }
int WindowTarget::Height() const { return Screen().height; }

// An output 2560 pixels wide in a window of 1280 points gives 2. The divisor is kept at 1 or more
// so a zero-sized window cannot divide by zero.
Vec2 WindowTarget::PixelsPerPoint() const {
  int pw = 1, ph = 1, ww = 1, wh = 1;
  SDL_GetRendererOutputSize(impl->canvasImpl.renderer, &pw, &ph);
  SDL_GetWindowSize(impl->window, &ww, &wh);
  return {static_cast<float>(pw) / static_cast<float>(std::max(ww, 1)),
          static_cast<float>(ph) / static_cast<float>(std::max(wh, 1))};
}

Canvas& WindowTarget::BeginFrame() {
  impl->canvasImpl.DropRetiredTextures();
  GameScreen s = Screen();
  // The bars: the whole window in black, then drawing is confined to the game screen.
  SDL_Renderer* r = impl->canvasImpl.renderer;
  SDL_RenderSetViewport(r, nullptr);
  SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
  SDL_RenderClear(r);
  SDL_Rect viewport{s.x, s.y, s.width, s.height};
  SDL_RenderSetViewport(r, &viewport);
  // The canvas reports these as its size, so they are renewed each frame to match the viewport
  // after a resize.
  impl->canvasImpl.width = s.width;
  impl->canvasImpl.height = s.height;
  return impl->canvas;
}

void WindowTarget::ToggleFullScreen() {
  bool full = (SDL_GetWindowFlags(impl->window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  if (SDL_SetWindowFullscreen(impl->window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
    Log::Warning(std::string("window: cannot switch full screen: ") + SDL_GetError());
  else
    Log::Info(full ? "window: full screen off" : "window: full screen on");
}

std::string WindowTarget::SetIcon(const std::string& imagePath) {
  SDL_Surface* icon = IMG_Load(imagePath.c_str());
  if (!icon) return "cannot read the window icon '" + imagePath + "': " + IMG_GetError();
  SDL_SetWindowIcon(impl->window, icon);
  // SDL keeps its own copy of the icon, so the loaded surface can go.
  SDL_FreeSurface(icon);
  return {};
}

void WindowTarget::EndFrame() { SDL_RenderPresent(impl->canvasImpl.renderer); }

std::string WindowTarget::SavePng(const std::string& path) {
  int w = Width(), h = Height();
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return SDL_GetError();
  SDL_RenderReadPixels(impl->canvasImpl.renderer, nullptr, SDL_PIXELFORMAT_RGBA32, s->pixels, s->pitch);
  std::string error = Save(s, path);
  SDL_FreeSurface(s);
  return error;
}

std::uint32_t WindowTarget::ReadPixel(int x, int y) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Rect r{x, y, 1, 1};
  SDL_RenderReadPixels(impl->canvasImpl.renderer, &r, SDL_PIXELFORMAT_RGBA32, s->pixels, s->pitch);
  std::uint32_t p = PixelOf(s, 0, 0);
  SDL_FreeSurface(s);
  return p;
}

// The window stays owned by this target, and the pointer is valid only as long as the target
// lives.
void* WindowTarget::NativeWindow() const { return impl->window; }
std::uint32_t WindowTarget::WindowId() const { return SDL_GetWindowID(impl->window); }

}  // namespace engine
