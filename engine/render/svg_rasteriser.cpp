#include "engine/render/svg_rasteriser.h"

#include <SDL.h>
#include <SDL_image.h>
#include <dlfcn.h>
#include <librsvg/rsvg.h>

#include <atomic>

#include "engine/core/log.h"

namespace engine {
namespace {

// The library's run-time name (its package keeps it across the 2.x series).
constexpr const char* kLibrarySoname = "librsvg-2.so.2";

// What the engine calls, looked up by name in the loaded library (the glib, gobject and cairo calls
// come in with it: a handle's lookup searches the libraries it depends on too).
struct Rsvg {
  decltype(&rsvg_handle_new_from_data) newFromData = nullptr;
  decltype(&rsvg_handle_set_dpi) setDpi = nullptr;
  decltype(&rsvg_handle_render_document) renderDocument = nullptr;
  decltype(&g_object_unref) unref = nullptr;
  decltype(&g_error_free) errorFree = nullptr;
  decltype(&cairo_image_surface_create_for_data) surfaceForData = nullptr;
  decltype(&cairo_surface_status) surfaceStatus = nullptr;
  decltype(&cairo_surface_flush) surfaceFlush = nullptr;
  decltype(&cairo_surface_destroy) surfaceDestroy = nullptr;
  decltype(&cairo_create) create = nullptr;
  decltype(&cairo_status) status = nullptr;
  decltype(&cairo_destroy) destroy = nullptr;
};

template <typename F>
bool Find(void* library, const char* name, F& to) {
  to = reinterpret_cast<F>(dlsym(library, name));
  return to != nullptr;
}

// Null when the library is missing or lacks a call (said once, with the reason).
const Rsvg* LoadRsvg() {
  static const Rsvg* loaded = [] () -> const Rsvg* {
    void* library = dlopen(kLibrarySoname, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
      const char* why = dlerror();
      Log::Warning(std::string("SVG sprites are rasterised the slow way: ") + kLibrarySoname + " cannot be loaded (" +
                   (why ? why : "no reason given") + ")");
      return nullptr;
    }
    auto* r = new Rsvg;
    bool all = Find(library, "rsvg_handle_new_from_data", r->newFromData) &&
               Find(library, "rsvg_handle_set_dpi", r->setDpi) &&
               Find(library, "rsvg_handle_render_document", r->renderDocument) &&
               Find(library, "g_object_unref", r->unref) && Find(library, "g_error_free", r->errorFree) &&
               Find(library, "cairo_image_surface_create_for_data", r->surfaceForData) &&
               Find(library, "cairo_surface_status", r->surfaceStatus) &&
               Find(library, "cairo_surface_flush", r->surfaceFlush) &&
               Find(library, "cairo_surface_destroy", r->surfaceDestroy) && Find(library, "cairo_create", r->create) &&
               Find(library, "cairo_status", r->status) && Find(library, "cairo_destroy", r->destroy);
    if (!all) {
      Log::Warning(std::string("SVG sprites are rasterised the slow way: ") + kLibrarySoname + " lacks a call the engine uses");
      delete r;
      dlclose(library);
      return nullptr;
    }
    // The library stays loaded for the rest of the run (its types stay registered with glib).
    return r;
  }();
  return loaded;
}

std::atomic<bool> gForceBuiltIn{false};

// cairo's pixels are 32-bit words A R G B with the colour premultiplied by alpha; the engine's are the
// bytes R G B A with straight alpha. Converted in place, opaque and clear pixels without a division.
void ToStraightRgba(SDL_Surface* surface) {
  for (int y = 0; y < surface->h; ++y) {
    auto* row = static_cast<unsigned char*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch;
    for (int x = 0; x < surface->w; ++x) {
      unsigned char* p = row + 4 * x;
      std::uint32_t word;
      SDL_memcpy(&word, p, 4);
      std::uint32_t a = word >> 24, r = (word >> 16) & 0xff, g = (word >> 8) & 0xff, b = word & 0xff;
      if (a != 0 && a != 255) {
        r = (r * 255 + a / 2) / a;
        g = (g * 255 + a / 2) / a;
        b = (b * 255 + a / 2) / a;
      }
      p[0] = static_cast<unsigned char>(r);
      p[1] = static_cast<unsigned char>(g);
      p[2] = static_cast<unsigned char>(b);
      p[3] = static_cast<unsigned char>(a);
    }
  }
}

std::string Message(const Rsvg& rsvg, GError* error, const char* otherwise) {
  if (!error) return otherwise;
  std::string text = error->message ? error->message : otherwise;
  rsvg.errorFree(error);
  return text;
}

SDL_Surface* WithRsvg(const Rsvg& rsvg, const unsigned char* bytes, std::size_t size, int width, int height,
                      std::string& error) {
  GError* failure = nullptr;
  RsvgHandle* handle = rsvg.newFromData(bytes, size, &failure);
  if (!handle) {
    error = "not a readable SVG document: " + Message(rsvg, failure, "no reason given");
    return nullptr;
  }
  rsvg.setDpi(handle, 96);  // what SDL_image and the header reader take for units other than pixels
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (!surface) {
    rsvg.unref(handle);
    error = std::string("no memory for the pixels (") + SDL_GetError() + ")";
    return nullptr;
  }
  // SDL's rows are four-byte aligned, which is all cairo asks of an ARGB32 image's stride.
  cairo_surface_t* target = rsvg.surfaceForData(static_cast<unsigned char*>(surface->pixels), CAIRO_FORMAT_ARGB32,
                                                width, height, surface->pitch);
  bool drawn = false;
  if (rsvg.surfaceStatus(target) == CAIRO_STATUS_SUCCESS) {
    cairo_t* cr = rsvg.create(target);
    RsvgRectangle viewport{0, 0, static_cast<double>(width), static_cast<double>(height)};
    drawn = rsvg.renderDocument(handle, cr, &viewport, &failure) && rsvg.status(cr) == CAIRO_STATUS_SUCCESS;
    rsvg.destroy(cr);
    rsvg.surfaceFlush(target);
    if (!drawn) error = "cannot be drawn: " + Message(rsvg, failure, "cairo failed");
  } else {
    error = "cairo cannot draw into the pixels";
  }
  rsvg.surfaceDestroy(target);
  rsvg.unref(handle);
  if (!drawn) {
    SDL_FreeSurface(surface);
    return nullptr;
  }
  ToStraightRgba(surface);
  return surface;
}

std::uint32_t BuiltInVersion() {
  const SDL_version* v = IMG_Linked_Version();
  return (static_cast<std::uint32_t>(v->major) << 16) | (static_cast<std::uint32_t>(v->minor) << 8) | v->patch;
}

}  // namespace

std::uint32_t SvgRasteriserVersion() {
  // The top byte tells it from SDL_image's versions (major 2 in the third byte), which files of the
  // cache's earlier format carry.
  return (std::uint32_t{1} << 24) | (std::uint32_t{LIBRSVG_MAJOR_VERSION} << 16) |
         (std::uint32_t{LIBRSVG_MINOR_VERSION} << 8) | std::uint32_t{LIBRSVG_MICRO_VERSION};
}

bool SvgRasteriserLoaded() { return !gForceBuiltIn && LoadRsvg() != nullptr; }

void ForceBuiltInSvgRasteriserForTests(bool force) { gForceBuiltIn = force; }

SDL_Surface* RasteriseSvg(const unsigned char* bytes, std::size_t size, int width, int height, std::uint32_t& madeBy,
                          std::string& error) {
  if (width <= 0 || height <= 0) {
    error = "a raster needs a size (" + std::to_string(width) + "x" + std::to_string(height) + " asked)";
    return nullptr;
  }
  if (!gForceBuiltIn) {
    if (const Rsvg* rsvg = LoadRsvg()) {
      madeBy = SvgRasteriserVersion();
      return WithRsvg(*rsvg, bytes, size, width, height, error);
    }
  }
  madeBy = BuiltInVersion();
  SDL_RWops* rw = SDL_RWFromConstMem(bytes, static_cast<int>(size));
  SDL_Surface* surface = IMG_LoadSizedSVG_RW(rw, width, height);
  SDL_RWclose(rw);
  if (!surface) {
    error = IMG_GetError();
    return nullptr;
  }
  return surface;
}

}  // namespace engine
