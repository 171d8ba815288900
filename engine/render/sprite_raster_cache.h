// Rasters of vector sprites kept on disk between runs, so a later launch draws a large background by
// reading its pixels instead of rasterising it again.
//
// A file is keyed by a hash of the SVG's bytes, the raster's size, the rasteriser's version and this
// format's version; its header repeats the key and carries the pixels' hash. Nothing in a file is
// trusted: one of the wrong length, with another header, another key or pixels that do not match their
// hash is ignored and rasterised again (and rewritten). Files are written whole to a temporary name and
// renamed, so a reader never sees half a file. A directory that cannot be written costs one warning
// and the run goes on rasterising as without a cache.
//
// The directory is kept under a byte cap (kDefaultSpriteRasterCacheByteCap unless set): when its
// raster files take more, the least recently used (by modification time, which a hit brings up to
// date) are removed until they take at most nine tenths of it. That pass lists the directory once when
// it is set and again only when this run's writes take it past the cap; it also removes temporary files
// old enough that no live writer owns them (what a run killed mid-write leaves). It only ever removes
// files named as this cache names them, and a failure costs one warning, never the run.
//
// The directory lives under the run's data directory (cache/rasters), never in the assets tree; the
// environment variable PUTAWAY_RASTER_CACHE turns it off ("off") or names another directory
// (docs/command-line.md).
#pragma once

#include <cstdint>
#include <string>

struct SDL_Surface;

namespace engine {

// The directory a run keeps its rasters in: PUTAWAY_RASTER_CACHE when set ("off", "0" or empty turn the
// cache off, anything else is the directory), else DATA_DIR/cache/rasters; empty when off.
std::string ChooseSpriteRasterCacheDirectory(const std::string& dataDir);

// Empty (the default, so a program that sets nothing writes nothing) turns the cache off. Setting a
// directory trims it to the cap.
void SetSpriteRasterCacheDirectory(std::string directory);
const std::string& SpriteRasterCacheDirectory();

// The most bytes of raster files the directory keeps (a lower cap trims at once).
constexpr std::uint64_t kDefaultSpriteRasterCacheByteCap = std::uint64_t{64} << 20;
void SetSpriteRasterCacheByteCap(std::uint64_t bytes);
std::uint64_t SpriteRasterCacheByteCap();

// What the sprites' rasters cost this run (benchmarks and tests read it).
struct SpriteRasterCounters {
  long rasterised = 0;      // rasters made by rasterising an SVG
  double rasterSeconds = 0;  // time spent in those
  long cacheHits = 0;       // rasters read from the disk cache
  long cacheRejected = 0;   // files found but not used (damaged, foreign, another version)
  long cacheWritten = 0;    // files written
  long cacheWriteFailures = 0;
};
SpriteRasterCounters& SpriteRasterStats();

// A 64-bit hash of `size` bytes (not cryptographic: it tells content apart, it does not defend it).
std::uint64_t ContentHash(const void* data, std::size_t size);

// The cached raster of the SVG whose bytes hash to `sourceHash`, asked for at `width` x `height`, or null.
SDL_Surface* ReadCachedRaster(std::uint64_t sourceHash, int width, int height);
// Keeps `raster`, made when `width` x `height` was asked for, for later runs (nothing happens when the
// cache is off or the surface is not 32-bit RGBA).
void WriteCachedRaster(std::uint64_t sourceHash, int width, int height, SDL_Surface* raster);

}  // namespace engine
