// SDL-side state behind Sprite and Canvas (only engine/render includes this).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/canvas.h"
#include "engine/render/sprite.h"

namespace engine {

struct Sprite::Impl {
  std::string path;
  std::vector<unsigned char> bytes;  // the SVG source, kept to rasterise other sizes
  bool vector = false;
  int width = 0, height = 0;
  std::uint64_t id = 0;
  std::uint64_t sourceHash = 0;  // of `bytes`, the disk cache's key (0: not computed yet)
  std::map<int, SDL_Surface*> rasters;  // key: scale step (see RasterStep)
  ~Impl();
  // A raster for drawing at `scale` times the natural size (one of a few steps, so sizes that change
  // every frame do not rasterise every frame).
  SDL_Surface* RasterFor(float scale, int& step);
};

struct Canvas::Impl {
  SDL_Renderer* renderer = nullptr;
  int width = 0, height = 0;
  std::unordered_map<std::uint64_t, SDL_Texture*> textures;  // key: sprite id << 8 | step
  struct TextTexture {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
  };
  std::unordered_map<std::string, TextTexture> textTextures;  // key: font id, pixel size, text (text.cpp)
  ~Impl();
  void ForgetTextures();
  // Frees the textures of sprites freed since the last call (called as a frame begins).
  void DropRetiredTextures();
  std::size_t retiredSeen = 0;
  SDL_Texture* TextureFor(const Sprite& sprite, float scale);
};

}  // namespace engine
