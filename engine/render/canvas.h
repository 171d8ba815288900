// The drawing surface of one frame, the same for a window and an offscreen image. Coordinates are
// screen pixels, origin top left. Everything that draws (sprites, particles, the screen-space layer,
// the ad stand-ins) draws through a Canvas, so SDL stays inside engine/render.
#pragma once

#include <string>

#include "engine/core/math.h"
#include "engine/render/sprite.h"

namespace engine {

struct TextLayout;

struct ScreenRect {
  float x = 0, y = 0, w = 0, h = 0;  // pixels, top-left origin
  bool Contains(Vec2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
};

class Canvas {
 public:
  struct Impl;
  explicit Canvas(Impl& impl) : impl(impl) {}

  int Width() const;
  int Height() const;
  void Clear(Color color);
  void FillRect(const ScreenRect& rect, Color color);
  void OutlineRect(const ScreenRect& rect, Color color, float thickness = 1);
  // Draws `sprite` stretched to `rect`, rotated by `degrees` counter-clockwise about the rect's centre.
  void DrawSprite(const Sprite& sprite, const ScreenRect& rect, float degrees = 0, Color tint = {},
                  bool flipX = false, bool flipY = false);
  // Draws laid-out text with its top-left corner at `origin` (whole pixels, so glyphs stay sharp); each
  // piece's colour is multiplied by `tint`. See engine/render/text.h.
  void DrawText(const TextLayout& layout, Vec2 origin, Color tint = {});
  Impl& GetImpl() const { return impl; }

 private:
  Impl& impl;
};

}  // namespace engine
