#include "engine/render/sprite_raster_cache.h"

#include <SDL.h>
#include <xxhash.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string_view>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/svg_rasteriser.h"

namespace engine {
namespace {

// Bumped whenever the file layout, what the pixels mean or the hash changes (2: the hash is XXH3).
constexpr std::uint32_t kFormatVersion = 2;
constexpr char kMagic[4] = {'P', 'W', 'R', 'C'};
// magic, format version, rasteriser version, source hash, asked width and height, pixel format, the
// raster's own width and height (the rasteriser rounds, so they may differ from those asked for by a
// pixel), pixels' hash
constexpr std::size_t kHeaderBytes = 4 + 4 + 4 + 8 + 4 + 4 + 4 + 4 + 4 + 8;

std::string& Directory() {
  static auto* directory = new std::string;
  return *directory;
}
bool gWritesFailed = false;  // after one failure the run stops trying (and said so once)

std::uint64_t gByteCap = kDefaultSpriteRasterCacheByteCap;
// Bytes of raster files in the directory as of the last trim, plus what this run has written since: an
// estimate (a rewritten file counts twice) that only decides when to list the directory again.
std::uint64_t gBytesHeld = 0;
bool gTrimWarned = false;  // a trim that fails says so once per directory, then stays quiet

// A temporary file this old has no live writer (a raster is written in well under a second), so it is
// what a run killed mid-write left behind.
constexpr std::time_t kStaleTempSeconds = 5 * 60;
// A hit brings its file's time up to date only when it is older than this: the order among files used
// within the last minutes hardly matters, and most hits then cost no write to the file's metadata.
constexpr std::time_t kTouchAfterSeconds = 10 * 60;

void Put32(unsigned char* at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<unsigned char>(v >> (8 * i));
}
void Put64(unsigned char* at, std::uint64_t v) {
  for (int i = 0; i < 8; ++i) at[i] = static_cast<unsigned char>(v >> (8 * i));
}
std::uint32_t Get32(const unsigned char* at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | at[i];
  return v;
}
std::uint64_t Get64(const unsigned char* at) {
  std::uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | at[i];
  return v;
}

struct Header {
  std::uint32_t format = kFormatVersion, rasteriser = 0;
  std::uint64_t source = 0;
  std::uint32_t width = 0, height = 0, pixelFormat = 0, rasterWidth = 0, rasterHeight = 0;
  std::uint64_t pixels = 0;
};

void Encode(const Header& h, unsigned char* out) {
  std::memcpy(out, kMagic, 4);
  Put32(out + 4, h.format);
  Put32(out + 8, h.rasteriser);
  Put64(out + 12, h.source);
  Put32(out + 20, h.width);
  Put32(out + 24, h.height);
  Put32(out + 28, h.pixelFormat);
  Put32(out + 32, h.rasterWidth);
  Put32(out + 36, h.rasterHeight);
  Put64(out + 40, h.pixels);
}

bool Decode(const unsigned char* in, Header& h) {
  if (std::memcmp(in, kMagic, 4) != 0) return false;
  h.format = Get32(in + 4);
  h.rasteriser = Get32(in + 8);
  h.source = Get64(in + 12);
  h.width = Get32(in + 20);
  h.height = Get32(in + 24);
  h.pixelFormat = Get32(in + 28);
  h.rasterWidth = Get32(in + 32);
  h.rasterHeight = Get32(in + 36);
  h.pixels = Get64(in + 40);
  return true;
}

std::string FileName(std::uint64_t source, int width, int height) {
  char name[64];
  std::snprintf(name, sizeof name, "%016llx-%dx%d.raster", static_cast<unsigned long long>(source), width, height);
  return Directory() + "/" + name;
}

// Rows of 32-bit pixels always come without padding (SDL aligns rows to 4 bytes); the cache only
// takes such surfaces, so a raster is one block of bytes both ways.
bool Tight(const SDL_Surface* s) { return static_cast<std::size_t>(s->pitch) == static_cast<std::size_t>(s->w) * 4; }
std::size_t PixelBytes(const SDL_Surface* s) { return static_cast<std::size_t>(s->pitch) * static_cast<std::size_t>(s->h); }

bool ReadAll(int fd, void* into, std::size_t size) {
  auto* p = static_cast<unsigned char*>(into);
  while (size > 0) {
    ssize_t n = read(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool WriteAll(int fd, const void* from, std::size_t size) {
  const auto* p = static_cast<const unsigned char*>(from);
  while (size > 0) {
    ssize_t n = write(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool AllHex(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}
bool AllDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// What FileName makes: sixteen hex digits, '-', WIDTHxHEIGHT, ".raster".
bool IsRasterName(std::string_view name) {
  constexpr std::string_view kSuffix = ".raster";
  if (name.size() < 16 + 1 + 3 + kSuffix.size() || name.substr(name.size() - kSuffix.size()) != kSuffix) return false;
  if (!AllHex(name.substr(0, 16)) || name[16] != '-') return false;
  std::string_view size = name.substr(17, name.size() - 17 - kSuffix.size());
  std::size_t x = size.find('x');
  return x != std::string_view::npos && AllDigits(size.substr(0, x)) && AllDigits(size.substr(x + 1));
}

// What WriteCachedRaster writes before its rename: a raster's name, ".tmp", PID '-' COUNTER.
bool IsTempName(std::string_view name) {
  std::size_t tmp = name.rfind(".tmp");
  if (tmp == std::string_view::npos || !IsRasterName(name.substr(0, tmp))) return false;
  std::string_view owner = name.substr(tmp + 4);
  std::size_t dash = owner.find('-');
  return dash != std::string_view::npos && AllDigits(owner.substr(0, dash)) && AllDigits(owner.substr(dash + 1));
}

void TrimFailed(const std::string& what) {
  if (gTrimWarned) return;
  gTrimWarned = true;
  Log::Warning("sprite raster cache: " + what + "; the directory is not trimmed");
}

// Removes temporary files no live writer owns, then, when the raster files take more than the cap, the
// least recently used of them until they take at most nine tenths of it (so the next pass is not due
// after the next file). One listing and one lstat a file; only names this cache makes are touched, so
// a directory shared with other files loses none of them.
void Trim() {
  const std::string& dir = Directory();
  gBytesHeld = 0;
  if (dir.empty()) return;
  std::error_code ec;
  std::filesystem::directory_iterator it(dir, ec);
  if (ec) {
    // No directory yet (a first run, or a path the writes will report on): nothing to trim.
    if (ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory) return;
    return TrimFailed("cannot list '" + dir + "': " + ec.message());
  }
  struct File {
    std::string path;
    struct timespec mtime;
    std::uint64_t bytes;
  };
  std::vector<File> rasters;
  std::uint64_t total = 0;
  const std::time_t now = std::time(nullptr);
  for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
    if (ec) break;  // an iterator that failed is not read again
    std::string name = it->path().filename().string();
    bool raster = IsRasterName(name);
    if (!raster && !IsTempName(name)) continue;
    std::string path = it->path().string();
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;  // gone meanwhile, or not ours to remove
    if (raster) {
      rasters.push_back({std::move(path), st.st_mtim, static_cast<std::uint64_t>(st.st_size)});
      total += static_cast<std::uint64_t>(st.st_size);
    } else if (now - st.st_mtime > kStaleTempSeconds && unlink(path.c_str()) != 0 && errno != ENOENT) {
      TrimFailed("cannot remove '" + path + "': " + std::strerror(errno));
    }
  }
  gBytesHeld = total;
  // Half a listing does not say which files were used least: none are removed on its word.
  if (ec) return TrimFailed("cannot list '" + dir + "': " + ec.message());
  if (total <= gByteCap) return;
  std::sort(rasters.begin(), rasters.end(), [](const File& a, const File& b) {
    return a.mtime.tv_sec != b.mtime.tv_sec ? a.mtime.tv_sec < b.mtime.tv_sec : a.mtime.tv_nsec < b.mtime.tv_nsec;
  });
  const std::uint64_t goal = gByteCap / 10 * 9;
  for (const File& f : rasters) {
    if (total <= goal) break;
    if (unlink(f.path.c_str()) != 0 && errno != ENOENT) {
      // Nothing else here is likely to go either (the directory is not writable).
      TrimFailed("cannot remove '" + f.path + "': " + std::strerror(errno));
      break;
    }
    total -= f.bytes;
  }
  gBytesHeld = total;
}

void WriteFailed(const std::string& what) {
  ++SpriteRasterStats().cacheWriteFailures;
  if (gWritesFailed) return;
  gWritesFailed = true;
  Log::Warning("sprite raster cache: " + what + "; sprites are rasterised without it for the rest of the run");
}

}  // namespace

std::string ChooseSpriteRasterCacheDirectory(const std::string& dataDir) {
  if (const char* env = std::getenv("PUTAWAY_RASTER_CACHE")) {
    std::string v = env;
    if (v.empty() || v == "off" || v == "0") return {};
    return v;
  }
  if (dataDir.empty()) return {};
  return dataDir + "/cache/rasters";
}

void SetSpriteRasterCacheDirectory(std::string directory) {
  Directory() = std::move(directory);
  gWritesFailed = false;
  gTrimWarned = false;
  Trim();
}

const std::string& SpriteRasterCacheDirectory() { return Directory(); }

void SetSpriteRasterCacheByteCap(std::uint64_t bytes) {
  gByteCap = bytes;
  if (gBytesHeld > gByteCap) Trim();
}

std::uint64_t SpriteRasterCacheByteCap() { return gByteCap; }

SpriteRasterCounters& SpriteRasterStats() {
  static SpriteRasterCounters counters;
  return counters;
}

std::uint64_t ContentHash(const void* data, std::size_t size) { return XXH3_64bits(data, size); }

SDL_Surface* ReadCachedRaster(std::uint64_t sourceHash, int width, int height) {
  if (Directory().empty() || width <= 0 || height <= 0) return nullptr;
  std::string path = FileName(sourceHash, width, height);
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st {};
  unsigned char bytes[kHeaderBytes];
  Header h;
  SDL_Surface* surface = nullptr;
  const char* reason = nullptr;
  // Within a pixel of the size asked for, so a damaged header cannot ask for a huge surface.
  auto near = [](std::uint32_t got, int asked) { return got >= 1 && got <= static_cast<std::uint32_t>(asked) + 1; };
  if (fstat(fd, &st) != 0 || static_cast<std::size_t>(st.st_size) < kHeaderBytes || !ReadAll(fd, bytes, kHeaderBytes) ||
      !Decode(bytes, h)) {
    reason = "not a raster file";
  } else if (h.format != kFormatVersion || h.rasteriser != SvgRasteriserVersion()) {
    reason = "another version";
  } else if (h.source != sourceHash || h.width != static_cast<std::uint32_t>(width) ||
             h.height != static_cast<std::uint32_t>(height) || h.pixelFormat != SDL_PIXELFORMAT_RGBA32 ||
             !near(h.rasterWidth, width) || !near(h.rasterHeight, height)) {
    reason = "another sprite's";
  } else if (static_cast<std::size_t>(st.st_size) !=
             kHeaderBytes + static_cast<std::size_t>(h.rasterWidth) * h.rasterHeight * 4) {
    reason = "wrong length";
  } else {
    surface = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(h.rasterWidth), static_cast<int>(h.rasterHeight), 32,
                                             SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
      close(fd);
      return nullptr;
    }
    if (!Tight(surface) || !ReadAll(fd, surface->pixels, PixelBytes(surface)) ||
        ContentHash(surface->pixels, PixelBytes(surface)) != h.pixels) {
      reason = "damaged";
      SDL_FreeSurface(surface);
      surface = nullptr;
    }
  }
  if (!reason && std::time(nullptr) - st.st_mtime > kTouchAfterSeconds) {
    // A hit is a use: the trim keeps the files used last. A file this run may not change stays as it is.
    futimens(fd, nullptr);
  }
  close(fd);
  if (reason) {
    ++SpriteRasterStats().cacheRejected;
    Log::Info("sprite raster cache: ignoring '" + path + "' (" + reason + "); rasterising again");
    return nullptr;
  }
  ++SpriteRasterStats().cacheHits;
  return surface;
}

void WriteCachedRaster(std::uint64_t sourceHash, int width, int height, SDL_Surface* raster) {
  if (Directory().empty() || gWritesFailed || !raster) return;
  if (raster->format->format != SDL_PIXELFORMAT_RGBA32 || raster->w <= 0 || raster->h <= 0 || !Tight(raster)) return;
  static std::atomic<unsigned> counter{0};
  std::error_code ec;
  std::filesystem::create_directories(Directory(), ec);
  if (ec) return WriteFailed("cannot make the directory '" + Directory() + "': " + ec.message());
  std::string path = FileName(sourceHash, width, height);
  std::string temp = path + ".tmp" + std::to_string(getpid()) + "-" + std::to_string(counter++);
  int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return WriteFailed("cannot write '" + temp + "': " + std::strerror(errno));
  Header h;
  h.rasteriser = SvgRasteriserVersion();
  h.source = sourceHash;
  h.width = static_cast<std::uint32_t>(width);
  h.height = static_cast<std::uint32_t>(height);
  h.pixelFormat = SDL_PIXELFORMAT_RGBA32;
  h.rasterWidth = static_cast<std::uint32_t>(raster->w);
  h.rasterHeight = static_cast<std::uint32_t>(raster->h);
  h.pixels = ContentHash(raster->pixels, PixelBytes(raster));
  unsigned char bytes[kHeaderBytes];
  Encode(h, bytes);
  bool ok = WriteAll(fd, bytes, kHeaderBytes) && WriteAll(fd, raster->pixels, PixelBytes(raster));
  int saved = errno;
  if (close(fd) != 0 && ok) {
    ok = false;
    saved = errno;
  }
  if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
    if (ok) saved = errno;
    unlink(temp.c_str());
    return WriteFailed("cannot write '" + path + "': " + std::strerror(saved));
  }
  ++SpriteRasterStats().cacheWritten;
  gBytesHeld += kHeaderBytes + PixelBytes(raster);
  if (gBytesHeld > gByteCap) Trim();
}

}  // namespace engine
