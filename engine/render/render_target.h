// Where frames are drawn: a window, or an offscreen image that can be read back and saved as PNG.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/math.h"
#include "engine/render/canvas.h"
#include "engine/render/screen_shape.h"

namespace engine {

class RenderTarget {
 public:
  virtual ~RenderTarget() = default;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  virtual Canvas& BeginFrame() = 0;
  virtual void EndFrame() = 0;
  // Saves the last frame drawn; returns an error message, empty on success.
  virtual std::string SavePng(const std::string& path) = 0;
  // RGBA of one pixel of the last frame.
  virtual std::uint32_t ReadPixel(int x, int y) = 0;
};

// Needs no video device: draws with SDL's software renderer into memory.
std::unique_ptr<RenderTarget> CreateOffscreenTarget(int width, int height, std::string& error);

// A desktop window with an accelerated renderer where there is one. Its Width and Height are the game
// screen's (the window clamped to landscape phone shapes, see screen_shape.h); the rest of the window
// shows bars.
class WindowTarget : public RenderTarget {
 public:
  struct Impl;
  static std::unique_ptr<WindowTarget> Create(const std::string& title, int width, int height, bool vsync,
                                              std::string& error);
  ~WindowTarget() override;
  int Width() const override;
  int Height() const override;
  Canvas& BeginFrame() override;
  void EndFrame() override;
  std::string SavePng(const std::string& path) override;
  std::uint32_t ReadPixel(int x, int y) override;
  void* NativeWindow() const;  // SDL_Window*, for the platform layer
  std::uint32_t WindowId() const;
  // Where the game screen lies in the window's pixels.
  GameScreen Screen() const;
  // The renderer's pixels per window point (above 1 on high-density screens).
  Vec2 PixelsPerPoint() const;
  void ToggleFullScreen();
  // Sets the window's icon from an image file (SVG or PNG); returns an error message or empty.
  std::string SetIcon(const std::string& imagePath);

 private:
  explicit WindowTarget(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl;
};

}  // namespace engine
