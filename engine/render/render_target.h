// Where frames are drawn: a window, or an offscreen image that can be read back and saved as PNG.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/math.h"
#include "engine/render/canvas.h"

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

// A desktop window with an accelerated renderer where there is one.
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

 private:
  explicit WindowTarget(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl;
};

}  // namespace engine
