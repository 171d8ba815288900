#include "engine/render/svg_rasteriser.h"

#include <SDL.h>
#include <SDL_image.h>
#include <dlfcn.h>
#include <librsvg/rsvg.h>

#include <string>

#include "engine/core/log.h"

namespace engine {
namespace {

// The library's run-time name (its package keeps it across the 2.x series).
constexpr const char* kLibrarySoname = "librsvg-2.so.2";

// What the engine calls, looked up by name in the loaded library (the glib, gobject and cairo calls
// come in with it: a handle's lookup searches the libraries it depends on too). Each is named once here;
// the table's fields carry the calls' own names and types.
#define PUTAWAY_RSVG_CALLS(X)                                                                          \
  X(rsvg_handle_new_from_data) X(rsvg_handle_set_dpi) X(rsvg_handle_render_document) X(g_object_unref) \
  X(g_error_free) X(cairo_image_surface_create_for_data) X(cairo_surface_status) X(cairo_surface_flush) \
  X(cairo_surface_destroy) X(cairo_create) X(cairo_status) X(cairo_destroy)

struct Rsvg {
#define PUTAWAY_RSVG_FIELD(name) decltype(&::name) name = nullptr;
  PUTAWAY_RSVG_CALLS(PUTAWAY_RSVG_FIELD)
#undef PUTAWAY_RSVG_FIELD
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
    const char* missing = nullptr;
#define PUTAWAY_RSVG_FIND(name) \
  if (!missing && !Find(library, #name, r->name)) missing = #name;
    PUTAWAY_RSVG_CALLS(PUTAWAY_RSVG_FIND)
#undef PUTAWAY_RSVG_FIND
    if (missing) {
      Log::Warning(std::string("SVG sprites are rasterised the slow way: ") + kLibrarySoname + " lacks " + missing);
      delete r;
      dlclose(library);
      return nullptr;
    }
    // The library stays loaded for the rest of the run (its types stay registered with glib).
    return r;
  }();
  return loaded;
}

bool gForceBuiltIn = false;  // tests only (the engine rasterises on one thread)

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
  rsvg.g_error_free(error);
  return text;
}

SDL_Surface* WithRsvg(const Rsvg& rsvg, const unsigned char* bytes, std::size_t size, int width, int height,
                      std::string& error) {
  GError* failure = nullptr;
  RsvgHandle* handle = rsvg.rsvg_handle_new_from_data(bytes, size, &failure);
  if (!handle) {
    error = "not a readable SVG document: " + Message(rsvg, failure, "no reason given");
    return nullptr;
  }
  rsvg.rsvg_handle_set_dpi(handle, 96);  // what SDL_image and the header reader take for units other than pixels
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (!surface) {
    rsvg.g_object_unref(handle);
    error = std::string("no memory for the pixels (") + SDL_GetError() + ")";
    return nullptr;
  }
  // SDL's rows are four-byte aligned, which is all cairo asks of an ARGB32 image's stride.
  cairo_surface_t* target = rsvg.cairo_image_surface_create_for_data(static_cast<unsigned char*>(surface->pixels), CAIRO_FORMAT_ARGB32,
                                                width, height, surface->pitch);
  bool drawn = false;
  if (rsvg.cairo_surface_status(target) == CAIRO_STATUS_SUCCESS) {
    cairo_t* cr = rsvg.cairo_create(target);
    RsvgRectangle viewport{0, 0, static_cast<double>(width), static_cast<double>(height)};
    drawn = rsvg.rsvg_handle_render_document(handle, cr, &viewport, &failure) && rsvg.cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    rsvg.cairo_destroy(cr);
    rsvg.cairo_surface_flush(target);
    if (!drawn) error = "cannot be drawn: " + Message(rsvg, failure, "cairo failed");
  } else {
    error = "cairo cannot draw into the pixels";
  }
  rsvg.cairo_surface_destroy(target);
  rsvg.g_object_unref(handle);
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
