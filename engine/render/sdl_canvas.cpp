#include <SDL_image.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <fstream>
#include <iterator>
#include <optional>
#include <string_view>
#include <unordered_set>

#include "engine/core/log.h"
#include "engine/render/render_target.h"
#include "engine/render/sdl_detail.h"
#include "engine/render/sprite_header.h"
#include "engine/render/sprite_raster_cache.h"
#include "engine/render/svg_rasteriser.h"
#include "engine/scene/assets.h"

namespace engine {
namespace {

std::atomic<std::uint64_t> gNextSpriteId{1};

// Ids of the sprites freed so far, in order: each canvas drops the textures it made of them (an id is
// never used again, so such a texture could only sit there). Append-only, a few bytes a sprite.
std::vector<std::uint64_t>& RetiredSprites() {
  static auto* retired = new std::vector<std::uint64_t>;
  return *retired;
}

// Eight steps an octave: a raster is at most 1.09 times the size it is drawn at, so a background is
// not rasterised at up to twice the pixels it shows (a scale that changes every frame still makes a
// new raster only every 9 %).
constexpr float kStepsPerOctave = 8;
int RasterStep(float scale) {
  float s = std::clamp(scale, 1.0f / 16, 16.0f);
  return static_cast<int>(std::ceil(kStepsPerOctave * std::log2(s) - 1e-4f));
}
float StepScale(int step) { return std::pow(2.0f, static_cast<float>(step) / kStepsPerOctave); }

Uint8 Byte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

bool EndsWith(const std::string& s, const char* suffix) {
  std::string x(suffix);
  return s.size() >= x.size() && s.compare(s.size() - x.size(), x.size(), x) == 0;
}

struct SpriteLoaderRegistrar {
  SpriteLoaderRegistrar() {
    AssetStore::Instance().RegisterLoader<const Sprite>(
        [](const std::string& full, std::string& error) { return std::const_pointer_cast<const Sprite>(LoadSprite(full, error)); });
    AssetStore::Instance().RegisterSizer<const Sprite>([](const Sprite& sprite) {
      const Sprite::Impl& s = sprite.GetImpl();
      std::size_t bytes = s.bytes.capacity();
      for (const auto& [step, surface] : s.rasters)
        if (surface) bytes += static_cast<std::size_t>(surface->pitch) * static_cast<std::size_t>(surface->h);
      return bytes;
    });
  }
} gSpriteLoaderRegistrar;

}  // namespace

Sprite::Impl::~Impl() {
  for (auto& [step, surface] : rasters) SDL_FreeSurface(surface);
  RetiredSprites().push_back(id);
}

SDL_Surface* Sprite::Impl::RasterFor(float scale, int& step) {
  step = vector ? RasterStep(scale) : 0;
  if (auto it = rasters.find(step); it != rasters.end()) return it->second;
  if (!vector) return nullptr;
  float k = StepScale(step);
  int w = std::max(1, static_cast<int>(std::lround(width * k)));
  int h = std::max(1, static_cast<int>(std::lround(height * k)));
  bool cached = !SpriteRasterCacheDirectory().empty();
  if (cached && sourceHash == 0) sourceHash = ContentHash(bytes.data(), bytes.size()) | 1;
  SDL_Surface* surface = cached ? ReadCachedRaster(sourceHash, w, h) : nullptr;
  if (!surface) {
    auto t0 = std::chrono::steady_clock::now();
    std::uint32_t madeBy = 0;
    std::string error;
    surface = RasteriseSvg(bytes.data(), bytes.size(), w, h, madeBy, error);
    SpriteRasterCounters& stats = SpriteRasterStats();
    stats.rasterSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    ++stats.rasterised;
    if (!surface) {
      Log::Warning("sprite '" + path + "' cannot be rasterised at " + std::to_string(w) + "x" + std::to_string(h) +
                   " (" + error + ")");
      rasters[step] = nullptr;  // said once: not tried again every frame
      return nullptr;
    }
    // The cache keeps the fast rasteriser's pixels only (a run without it does not mix in its own).
    if (cached && madeBy == SvgRasteriserVersion()) WriteCachedRaster(sourceHash, w, h, surface);
  }
  rasters[step] = surface;
  return surface;
}

Sprite::Sprite(std::unique_ptr<Impl> i) : impl(std::move(i)) {}
Sprite::~Sprite() = default;
const std::string& Sprite::Path() const { return impl->path; }
int Sprite::PixelWidth() const { return impl->width; }
int Sprite::PixelHeight() const { return impl->height; }
bool Sprite::IsVector() const { return impl->vector; }
std::uint64_t Sprite::Id() const { return impl->id; }

SpritePtr LoadSprite(const std::string& fullPath, std::string& error) {
  auto impl = std::make_unique<Sprite::Impl>();
  impl->path = fullPath;
  impl->id = gNextSpriteId++;
  std::ifstream in(fullPath, std::ios::binary);
  if (!in) {
    error = "cannot open sprite '" + fullPath + "'";
    return nullptr;
  }
  impl->bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  impl->vector = EndsWith(fullPath, ".svg");
  if (!impl->vector && !EndsWith(fullPath, ".png")) {
    error = "sprite '" + fullPath + "' is neither .svg nor .png";
    return nullptr;
  }
  // An SVG's size comes from its header: its pixels are made when it is first drawn, at that size.
  if (impl->vector) {
    std::string_view text(reinterpret_cast<const char*>(impl->bytes.data()), impl->bytes.size());
    if (std::optional<PixelSize> size = SvgNaturalSize(text)) {
      impl->width = size->width;
      impl->height = size->height;
      return std::make_shared<const Sprite>(std::move(impl));
    }
  }
  // A PNG is decoded now (it is drawn at that one size); an SVG of a form the header reader does not
  // know is rasterised once to learn its size, the raster kept for drawing at that size.
  SDL_RWops* rw = SDL_RWFromConstMem(impl->bytes.data(), static_cast<int>(impl->bytes.size()));
  SDL_Surface* natural = impl->vector ? IMG_LoadSVG_RW(rw) : IMG_LoadPNG_RW(rw);
  SDL_RWclose(rw);
  if (!natural || natural->w <= 0 || natural->h <= 0) {
    error = "sprite '" + fullPath + "' cannot be read (" + IMG_GetError() + ")";
    if (natural) SDL_FreeSurface(natural);
    return nullptr;
  }
  impl->width = natural->w;
  impl->height = natural->h;
  impl->rasters[0] = natural;
  // A PNG's file is not read again: its memory goes (clear() would keep it, and the store's sizer count it).
  if (!impl->vector) std::vector<unsigned char>().swap(impl->bytes);
  return std::make_shared<const Sprite>(std::move(impl));
}

Canvas::Impl::~Impl() { ForgetTextures(); }

void Canvas::Impl::ForgetTextures() {
  for (auto& [key, texture] : textures) SDL_DestroyTexture(texture);
  textures.clear();
  for (auto& [key, text] : textTextures) SDL_DestroyTexture(text.texture);
  textTextures.clear();
}

void Canvas::Impl::DropRetiredTextures() {
  const std::vector<std::uint64_t>& retired = RetiredSprites();
  if (retiredSeen == retired.size()) return;
  if (!textures.empty()) {
    std::unordered_set<std::uint64_t> gone(retired.begin() + static_cast<std::ptrdiff_t>(retiredSeen), retired.end());
    for (auto it = textures.begin(); it != textures.end();) {
      if (gone.count(it->first >> 8)) {
        SDL_DestroyTexture(it->second);
        it = textures.erase(it);
      } else {
        ++it;
      }
    }
  }
  retiredSeen = retired.size();
}

SDL_Texture* Canvas::Impl::TextureFor(const Sprite& sprite, float scale) {
  int step = 0;
  Sprite::Impl& s = sprite.GetImpl();
  int wanted = s.vector ? RasterStep(scale) : 0;
  std::uint64_t key = (s.id << 8) | static_cast<std::uint64_t>(wanted + 64);
  if (auto it = textures.find(key); it != textures.end()) return it->second;
  SDL_Surface* surface = s.RasterFor(scale, step);
  if (!surface) return nullptr;
  SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
  if (!texture) return nullptr;
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  textures[key] = texture;
  return texture;
}

int Canvas::Width() const { return impl.width; }
int Canvas::Height() const { return impl.height; }

void Canvas::Clear(Color c) {
  // Fills the viewport only: in a window the bars around the game screen stay as they are.
  SDL_SetRenderDrawBlendMode(impl.renderer, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(impl.renderer, Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a));
  SDL_RenderFillRect(impl.renderer, nullptr);
}

void Canvas::FillRect(const ScreenRect& r, Color c) {
  SDL_SetRenderDrawBlendMode(impl.renderer, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(impl.renderer, Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a));
  SDL_FRect rect{r.x, r.y, r.w, r.h};
  SDL_RenderFillRectF(impl.renderer, &rect);
}

void Canvas::OutlineRect(const ScreenRect& r, Color c, float t) {
  FillRect({r.x, r.y, r.w, t}, c);
  FillRect({r.x, r.y + r.h - t, r.w, t}, c);
  FillRect({r.x, r.y + t, t, r.h - 2 * t}, c);
  FillRect({r.x + r.w - t, r.y + t, t, r.h - 2 * t}, c);
}

void Canvas::DrawSprite(const Sprite& sprite, const ScreenRect& r, float degrees, Color tint, bool flipX,
                        bool flipY) {
  if (r.w <= 0 || r.h <= 0 || tint.a <= 0) return;
  float scale = std::max(r.w / static_cast<float>(sprite.PixelWidth()), r.h / static_cast<float>(sprite.PixelHeight()));
  SDL_Texture* texture = impl.TextureFor(sprite, scale);
  if (!texture) return;
  SDL_SetTextureColorMod(texture, Byte(tint.r), Byte(tint.g), Byte(tint.b));
  SDL_SetTextureAlphaMod(texture, Byte(tint.a));
  SDL_FRect dst{r.x, r.y, r.w, r.h};
  int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
  // Screen y grows downwards, so a counter-clockwise world turn is clockwise on screen.
  SDL_RenderCopyExF(impl.renderer, texture, nullptr, &dst, -degrees, nullptr, static_cast<SDL_RendererFlip>(flip));
}

}  // namespace engine
