// Sprites: SVG (preferred: rasterised at the size they are drawn, so they stay crisp on any screen) or
// PNG images under assets/sprites/. A sprite's size in world units is its pixel size divided by its
// pixels-per-unit (100). Rasters are made lazily per scale step and kept.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/math.h"

namespace engine {

class Sprite {
 public:
  struct Impl;
  explicit Sprite(std::unique_ptr<Impl> impl);
  ~Sprite();

  const std::string& Path() const;
  int PixelWidth() const;
  int PixelHeight() const;
  float PixelsPerUnit() const { return 100.0f; }
  Vec2 WorldSize() const { return {PixelWidth() / PixelsPerUnit(), PixelHeight() / PixelsPerUnit()}; }
  bool IsVector() const;
  std::uint64_t Id() const;
  Impl& GetImpl() const { return *impl; }

 private:
  std::unique_ptr<Impl> impl;
};

using SpritePtr = std::shared_ptr<const Sprite>;

// Loads a sprite file directly (the asset store does this for scene fields).
SpritePtr LoadSprite(const std::string& fullPath, std::string& error);

}  // namespace engine
