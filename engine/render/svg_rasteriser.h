// SVG sprites to pixels.
//
// librsvg does it (through cairo, ten to twenty times faster than SDL_image's built-in rasteriser on
// the game's art: the 1920 x 1080 room wall at 1280 x 720 takes about 2 ms against 38). It is loaded
// with the first SVG rasterised, not at start-up: its fifty libraries take about 11 ms to map, which a
// run that rasterises nothing (headless tools, a launch whose rasters all come from the disk cache)
// need not pay. When it cannot be loaded the run says so once and rasterises with SDL_image instead.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct SDL_Surface;

namespace engine {

// The SVG document in `bytes` drawn into `width` x `height` pixels (its viewBox fitted to them, aspect
// kept, centred), as an SDL_PIXELFORMAT_RGBA32 surface with straight (not premultiplied) alpha; null
// with `error` set when the document cannot be read or drawn. `madeBy` is set to the version of the
// rasteriser that drew it (SvgRasteriserVersion() unless it was SDL_image's).
SDL_Surface* RasteriseSvg(const unsigned char* bytes, std::size_t size, int width, int height, std::uint32_t& madeBy,
                          std::string& error);

// Names the fast rasteriser and its version (the disk cache keeps its rasters only, keyed by this). It
// is the version the engine was built against, so reading the cache loads nothing.
std::uint32_t SvgRasteriserVersion();

// Whether the fast rasteriser is in use (loads it when it was not tried yet). Tests and benchmarks.
bool SvgRasteriserLoaded();
// Makes RasteriseSvg act as when librsvg cannot be loaded (true) or as it was (false). Tests only.
void ForceBuiltInSvgRasteriserForTests(bool force);

}  // namespace engine
