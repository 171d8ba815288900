// Sprites' sizes from their headers, and the rasters kept on disk: whatever state the cache's files are
// in, a sprite draws the same pixels as one rasterised fresh, and a bad file is replaced.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "engine/core/log.h"
#include "engine/render/canvas.h"
#include "engine/render/render_target.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_header.h"
#include "engine/render/sprite_raster_cache.h"
#include "engine/render/svg_rasteriser.h"
#include "engine/render/video.h"
#include "support/process_temp.h"

namespace {

namespace fs = std::filesystem;

// Shapes with curves, a stroke and transparency, so anti-aliased and half-covered pixels are compared.
constexpr const char* kArt = R"(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="120" viewBox="0 0 200 120">
  <rect x="4" y="6" width="120" height="90" rx="18" fill="#c98a4b" stroke="#5a3a1a" stroke-width="5"/>
  <circle cx="150" cy="60" r="41" fill="#3b7dd8" fill-opacity="0.6"/>
  <path d="M10 110 Q 100 20 190 110" fill="none" stroke="#e33" stroke-width="3"/>
</svg>)";
constexpr const char* kOtherArt = R"(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="120">
  <circle cx="100" cy="60" r="50" fill="#2a2"/></svg>)";

std::string Write(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A directory of the test's own, so cases run in one process do not see each other's files.
std::string CaseDir() {
  static int next = 0;
  std::string dir = test_support::ProcessTempDir() + "case" + std::to_string(next++) + "/";
  fs::create_directories(dir);
  return dir;
}

struct SpriteRasterCacheTest : testing::Test {
  std::string dir = CaseDir();
  std::string cache = dir + "rasters";
  std::string art = Write(dir + "art.svg", kArt);
  std::string other = Write(dir + "other.svg", kOtherArt);

  static void SetUpTestSuite() { ASSERT_EQ(engine::InitHeadless(), ""); }
  void TearDown() override {
    engine::SetSpriteRasterCacheDirectory("");
    engine::SetSpriteRasterCacheByteCap(engine::kDefaultSpriteRasterCacheByteCap);
  }

  // A file of `bytes` bytes in the cache directory, last written `age` ago.
  std::string Put(const std::string& name, std::size_t bytes, std::chrono::seconds age) {
    fs::create_directories(cache);
    std::string path = Write(cache + "/" + name, std::string(bytes, 'r'));
    Age(path, age);
    return path;
  }
  static void Age(const fs::path& path, std::chrono::seconds age) {
    fs::last_write_time(path, fs::file_time_type::clock::now() - age);
  }
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (const fs::path& p : Files()) names.push_back(p.filename().string());
    return names;
  }

  // Loads `path` afresh (no raster in memory) and draws it at 0.8 of its size on a small target.
  std::vector<std::uint32_t> Draw(const std::string& path) {
    std::string error;
    engine::SpritePtr sprite = engine::LoadSprite(path, error);
    EXPECT_TRUE(sprite) << error;
    std::unique_ptr<engine::RenderTarget> target = engine::CreateOffscreenTarget(170, 100, error);
    EXPECT_TRUE(target) << error;
    if (!sprite || !target) return {};
    engine::Canvas& canvas = target->BeginFrame();
    canvas.Clear({1, 1, 1, 1});
    canvas.DrawSprite(*sprite, {3, 2, 160, 96});
    target->EndFrame();
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 170; ++x) pixels.push_back(target->ReadPixel(x, y));
    return pixels;
  }
  std::vector<std::uint32_t> Fresh(const std::string& path) {
    engine::SetSpriteRasterCacheDirectory("");
    std::vector<std::uint32_t> pixels = Draw(path);
    engine::SetSpriteRasterCacheDirectory(cache);
    return pixels;
  }
  std::vector<fs::path> Files() {
    std::vector<fs::path> files;
    if (fs::is_directory(cache))
      for (const auto& e : fs::directory_iterator(cache)) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
  }
};

TEST_F(SpriteRasterCacheTest, ASpriteDrawnFromTheCacheIsTheSameAsOneRasterisedFresh) {
  std::vector<std::uint32_t> fresh = Fresh(art);
  ASSERT_FALSE(fresh.empty());
  engine::SetSpriteRasterCacheDirectory(cache);
  engine::SpriteRasterCounters before = engine::SpriteRasterStats();

  EXPECT_EQ(Draw(art), fresh);  // rasterised and written
  ASSERT_EQ(Files().size(), 1u);
  EXPECT_EQ(Files()[0].extension(), ".raster");  // no temporary file left
  EXPECT_EQ(engine::SpriteRasterStats().cacheWritten, before.cacheWritten + 1);

  EXPECT_EQ(Draw(art), fresh);  // read back
  EXPECT_EQ(engine::SpriteRasterStats().cacheHits, before.cacheHits + 1);
  EXPECT_EQ(engine::SpriteRasterStats().rasterised, before.rasterised + 1);

  // Changed art under the same name is a new key: drawn as it is now, not as it was.
  Write(art, kOtherArt);
  EXPECT_EQ(Draw(art), Fresh(other));
  EXPECT_EQ(Files().size(), 2u);
}

// A run without the fast rasteriser draws its sprites all the same but keeps none of its own pixels:
// the files are keyed by the fast one's version, and would otherwise hold another rasteriser's output.
TEST_F(SpriteRasterCacheTest, RastersOfTheBuiltInRasteriserAreNotKept) {
  engine::SetSpriteRasterCacheDirectory(cache);
  engine::ForceBuiltInSvgRasteriserForTests(true);
  std::vector<std::uint32_t> slow = Draw(art);
  engine::ForceBuiltInSvgRasteriserForTests(false);
  ASSERT_FALSE(slow.empty());
  EXPECT_NE(slow[42 * 170 + 55], slow[0]) << "the art is drawn";
  EXPECT_TRUE(Files().empty());
  Draw(art);
  EXPECT_EQ(Files().size(), 1u);
}

struct Damage {
  const char* name;
  // Spoils the file at `path`; `foreign` is another sprite's valid cache file.
  void (*spoil)(const std::string& path, const std::string& foreign);
  friend void PrintTo(const Damage& d, std::ostream* os) { *os << d.name; }
};

void FlipPixel(const std::string& path, const std::string&) {
  std::string bytes = Read(path);
  for (std::size_t i = 0; i < 64; ++i) bytes[bytes.size() / 2 + i] ^= 0x55;  // 16 pixels of one row
  Write(path, bytes);
}
void FlipHeader(const std::string& path, const std::string&) {
  std::string bytes = Read(path);
  bytes[21] ^= 0x01;  // the asked width
  Write(path, bytes);
}
void Truncate(const std::string& path, const std::string&) { fs::resize_file(path, fs::file_size(path) / 2); }
void Lengthen(const std::string& path, const std::string&) { Write(path, Read(path) + "x"); }
void Empty(const std::string& path, const std::string&) { Write(path, ""); }
void Foreign(const std::string& path, const std::string&) { Write(path, std::string(60000, 'A')); }
void AnotherSprites(const std::string& path, const std::string& foreign) { Write(path, Read(foreign)); }

class DamagedCacheFile : public SpriteRasterCacheTest, public testing::WithParamInterface<Damage> {};

TEST_P(DamagedCacheFile, IsIgnoredAndRewrittenAndTheSpriteDrawsTheSame) {
  std::vector<std::uint32_t> fresh = Fresh(art);
  engine::SetSpriteRasterCacheDirectory(cache);
  Draw(other);
  fs::path foreign = Files().at(0);
  Draw(art);
  ASSERT_EQ(Files().size(), 2u);
  fs::path file = Files()[0] == foreign ? Files()[1] : Files()[0];
  GetParam().spoil(file.string(), foreign.string());

  engine::SpriteRasterCounters before = engine::SpriteRasterStats();
  EXPECT_EQ(Draw(art), fresh);
  EXPECT_EQ(engine::SpriteRasterStats().cacheRejected, before.cacheRejected + 1);
  EXPECT_EQ(engine::SpriteRasterStats().rasterised, before.rasterised + 1);
  // Rewritten: the next launch reads it again.
  EXPECT_EQ(Draw(art), fresh);
  EXPECT_EQ(engine::SpriteRasterStats().cacheHits, before.cacheHits + 1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, DamagedCacheFile,
                         testing::Values(Damage{"FlippedPixel", FlipPixel}, Damage{"FlippedHeader", FlipHeader},
                                         Damage{"Truncated", Truncate}, Damage{"OneByteLonger", Lengthen},
                                         Damage{"Empty", Empty}, Damage{"NotARasterFile", Foreign},
                                         Damage{"AnotherSpritesFile", AnotherSprites}),
                         [](const testing::TestParamInfo<Damage>& i) { return std::string(i.param.name); });

TEST_F(SpriteRasterCacheTest, ADirectoryThatCannotBeWrittenCostsOneWarningAndTheSpriteStillDraws) {
  std::vector<std::uint32_t> fresh = Fresh(art), freshOther = Fresh(other);
  // Under a plain file no directory can be made (whoever runs the test, root included).
  std::string blocked = Write(dir + "a-file", "") + "/rasters";
  engine::LogCapture log;
  engine::SetSpriteRasterCacheDirectory(blocked);  // nothing there to trim: no word of it
  EXPECT_EQ(Draw(art), fresh);
  EXPECT_EQ(Draw(other), freshOther);
  EXPECT_EQ(log.CountLevel(engine::LogLevel::Warning), 1) << (log.Lines().empty() ? "" : log.Lines()[0].text);
  EXPECT_TRUE(log.Contains("sprite raster cache: cannot make the directory"));
  EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0);
}

using namespace std::chrono_literals;
constexpr auto kDay = 24h;

TEST_F(SpriteRasterCacheTest, OverTheCapTheLeastRecentlyUsedFilesGoAndAHitCountsAsAUse) {
  std::vector<std::uint32_t> fresh = Fresh(art);
  Draw(art);
  ASSERT_EQ(Files().size(), 1u);
  fs::path used = Files()[0];
  Age(used, 30 * kDay);  // written long ago ...
  engine::SpriteRasterCounters before = engine::SpriteRasterStats();
  EXPECT_EQ(Draw(art), fresh);  // ... and read just now
  EXPECT_EQ(engine::SpriteRasterStats().cacheHits, before.cacheHits + 1);
  for (int i = 1; i <= 5; ++i)  // 01 the oldest
    Put("000000000000000" + std::to_string(i) + "-100x100.raster", 100000, (6 - i) * kDay);

  // Two fillers over nine tenths of the cap: the two oldest go, the one read just now stays.
  std::uint64_t usedBytes = fs::file_size(used);
  engine::SetSpriteRasterCacheByteCap((usedBytes + 300000) * 10 / 9 + 100);
  engine::SetSpriteRasterCacheDirectory(cache);  // as the next run does
  EXPECT_EQ(Names(), (std::vector<std::string>{"0000000000000003-100x100.raster", "0000000000000004-100x100.raster",
                                               "0000000000000005-100x100.raster", used.filename().string()}));
  // Within the cap nothing more goes, and what stayed is still read.
  engine::SetSpriteRasterCacheDirectory(cache);
  EXPECT_EQ(Files().size(), 4u);
  EXPECT_EQ(Draw(art), fresh);
  EXPECT_EQ(engine::SpriteRasterStats().cacheHits, before.cacheHits + 2);

  // A lower cap trims at once.
  engine::SetSpriteRasterCacheByteCap(usedBytes * 10 / 9 + 100);
  EXPECT_EQ(Names(), std::vector<std::string>{used.filename().string()});
}

TEST_F(SpriteRasterCacheTest, WritesThatTakeTheDirectoryPastTheCapInOneRunTrimIt) {
  engine::SetSpriteRasterCacheDirectory(cache);
  Draw(art);
  ASSERT_EQ(Files().size(), 1u);
  fs::path first = Files()[0];
  Age(first, kDay);
  engine::SetSpriteRasterCacheByteCap(fs::file_size(first) * 3 / 2);  // room for one raster of this size
  Draw(other);
  ASSERT_EQ(Files().size(), 1u);
  EXPECT_NE(Files()[0], first);
}

TEST_F(SpriteRasterCacheTest, OnlyTheCachesOwnFilesAreRemoved) {
  // A directory of the player's own, named as the cache's: every name here is near one the cache makes.
  const std::vector<std::string> foreign = {
      "notes.txt",
      "0123456789abcdef-10x10.raster.bak",
      "0123456789ABCDEF-10x10.raster",         // the cache writes lower case
      "0123456789abcde-10x10.raster",          // fifteen digits
      "0123456789abcdef-10x.raster",
      "0123456789abcdef-10x10.raster.tmp",     // no writer's id
      "0123456789abcdef-10x10.raster.tmp12-",
      "0123456789abcdef-10x10.raster.tmp12-3.old",
      ".raster",
  };
  for (const std::string& name : foreign) Put(name, 1000, 400 * kDay);
  fs::create_directories(cache + "/0123456789abcdef-1x1.raster");  // a directory with the name of a raster
  Write(cache + "/0123456789abcdef-1x1.raster/inside", "keep");
  std::string elsewhere = Write(dir + "elsewhere", "keep");
  fs::create_symlink(elsewhere, cache + "/0123456789abcdef-2x2.raster");  // a link: not the cache's file
  Put("0123456789abcdef-3x3.raster", 1000, 400 * kDay);
  Put("0123456789abcdef-3x3.raster.tmp4242-7", 1000, 400 * kDay);

  engine::SetSpriteRasterCacheByteCap(0);
  engine::SetSpriteRasterCacheDirectory(cache);
  std::vector<std::string> expected = foreign;
  expected.insert(expected.end(), {"0123456789abcdef-1x1.raster", "0123456789abcdef-2x2.raster"});
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Names(), expected);
  EXPECT_EQ(Read(cache + "/0123456789abcdef-1x1.raster/inside"), "keep");
  EXPECT_EQ(Read(elsewhere), "keep");
}

TEST_F(SpriteRasterCacheTest, ATempFileGoesOnlyWhenNoLiveWriterCanOwnIt) {
  Put("0123456789abcdef-10x10.raster.tmp4242-0", 5000, 1h);    // a writer killed long ago
  Put("0123456789abcdef-10x10.raster.tmp4242-1", 5000, 10s);   // one that may be writing now
  Put("0123456789abcdef-10x10.raster", 100, 1h);
  engine::SetSpriteRasterCacheByteCap(1000);  // temp files do not count toward the cap
  engine::SetSpriteRasterCacheDirectory(cache);
  EXPECT_EQ(Names(), (std::vector<std::string>{"0123456789abcdef-10x10.raster",
                                               "0123456789abcdef-10x10.raster.tmp4242-1"}));
}

struct Blocked {
  const char* name;
  fs::perms mode;
  const char* warning;
  friend void PrintTo(const Blocked& b, std::ostream* os) { *os << b.name; }
};

class BlockedCacheDirectory : public SpriteRasterCacheTest, public testing::WithParamInterface<Blocked> {};

TEST_P(BlockedCacheDirectory, CostsOneWarningAndLosesNothing) {
  for (int i = 0; i < 3; ++i) Put("000000000000000" + std::to_string(i) + "-9x9.raster", 1000, kDay);
  Put("0000000000000000-9x9.raster.tmp1-1", 1000, kDay);
  fs::permissions(cache, GetParam().mode);
  EXPECT_EXIT(
      {
        // Root lists and removes whatever the modes say, so then the pass runs as a user without rights.
        if (geteuid() == 0) {
          fs::permissions(test_support::ProcessTempDir(), fs::perms::others_exec, fs::perm_options::add);
          if (setgid(65534) != 0 || setuid(65534) != 0) {
            std::fprintf(stderr, "cannot drop root's rights\n");
            std::_Exit(2);
          }
        }
        engine::LogCapture log;
        engine::SetSpriteRasterCacheByteCap(0);
        engine::SetSpriteRasterCacheDirectory(cache);
        engine::SetSpriteRasterCacheDirectory(cache);  // the next run says it again, once
        bool ok = log.CountLevel(engine::LogLevel::Warning) == 2 && log.Count(GetParam().warning) == 2 &&
                  log.CountLevel(engine::LogLevel::Error) == 0;
        for (const engine::LogLine& line : log.Lines()) std::fprintf(stderr, "%s\n", line.text.c_str());
        std::_Exit(ok ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
  fs::permissions(cache, fs::perms::owner_all);
  EXPECT_EQ(Files().size(), 4u);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, BlockedCacheDirectory,
    testing::Values(Blocked{"Unreadable", fs::perms::none, "sprite raster cache: cannot list"},
                    Blocked{"Unwritable", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                              fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec,
                            "sprite raster cache: cannot remove"}),
    [](const testing::TestParamInfo<Blocked>& i) { return std::string(i.param.name); });

TEST_F(SpriteRasterCacheTest, TheRunsDirectoryComesFromTheEnvironmentOrTheDataDirectory) {
  const char* saved = std::getenv("PUTAWAY_RASTER_CACHE");
  std::string keep = saved ? saved : "";
  unsetenv("PUTAWAY_RASTER_CACHE");
  EXPECT_EQ(engine::ChooseSpriteRasterCacheDirectory("/data"), "/data/cache/rasters");
  EXPECT_EQ(engine::ChooseSpriteRasterCacheDirectory(""), "");
  for (const char* off : {"off", "0", ""}) {
    setenv("PUTAWAY_RASTER_CACHE", off, 1);
    EXPECT_EQ(engine::ChooseSpriteRasterCacheDirectory("/data"), "") << off;
  }
  setenv("PUTAWAY_RASTER_CACHE", "/elsewhere", 1);
  EXPECT_EQ(engine::ChooseSpriteRasterCacheDirectory("/data"), "/elsewhere");
  if (saved) setenv("PUTAWAY_RASTER_CACHE", keep.c_str(), 1);
  else unsetenv("PUTAWAY_RASTER_CACHE");
}

// The header gives the size the rasteriser would: every sprite of the game, read both ways.
TEST(SpriteHeader, EverySvgOfTheGameHasTheSizeItsRasterHas) {
  ASSERT_EQ(engine::InitHeadless(), "");
  int count = 0;
  for (const auto& e : fs::recursive_directory_iterator(PUTAWAY_DEFAULT_ASSETS)) {
    if (e.path().extension() != ".svg") continue;
    std::string bytes = Read(e.path().string());
    std::optional<engine::PixelSize> size = engine::SvgNaturalSize(bytes);
    ASSERT_TRUE(size) << e.path();
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* raster = IMG_LoadSVG_RW(rw);
    SDL_RWclose(rw);
    ASSERT_TRUE(raster) << e.path();
    EXPECT_EQ(size->width, raster->w) << e.path();
    EXPECT_EQ(size->height, raster->h) << e.path();
    SDL_FreeSurface(raster);
    ++count;
  }
  EXPECT_GT(count, 100);
}

struct HeaderCase {
  const char* name;
  const char* text;
  int width, height;  // 0: the header reader declines (the file is rasterised to learn its size)
  friend void PrintTo(const HeaderCase& c, std::ostream* os) { *os << c.name; }
};

class SvgHeader : public testing::TestWithParam<HeaderCase> {};

TEST_P(SvgHeader, GivesTheRasterisersSizeOrDeclines) {
  const HeaderCase& c = GetParam();
  std::optional<engine::PixelSize> size = engine::SvgNaturalSize(c.text);
  if (c.width == 0) {
    EXPECT_FALSE(size) << size->width << "x" << size->height;
    return;
  }
  ASSERT_TRUE(size);
  EXPECT_EQ(size->width, c.width);
  EXPECT_EQ(size->height, c.height);
  // And the rasteriser agrees, and so does a sprite loaded from it.
  std::string path = test_support::ProcessTempDir() + c.name + ".svg";
  Write(path, c.text);
  ASSERT_EQ(engine::InitHeadless(), "");
  std::string error;
  engine::SpritePtr sprite = engine::LoadSprite(path, error);
  ASSERT_TRUE(sprite) << error;
  EXPECT_EQ(sprite->PixelWidth(), c.width);
  EXPECT_EQ(sprite->PixelHeight(), c.height);
  SDL_Surface* raster = IMG_Load(path.c_str());
  ASSERT_TRUE(raster);
  EXPECT_EQ(raster->w, c.width);
  EXPECT_EQ(raster->h, c.height);
  SDL_FreeSurface(raster);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, SvgHeader,
    testing::Values(
        HeaderCase{"Plain", R"(<svg width="160" height="90"><rect width="9" height="9"/></svg>)", 160, 90},
        HeaderCase{"Pixels", R"(<svg width="160px" height='90px'/>)", 160, 90},
        HeaderCase{"FractionsRoundUp", R"(<svg width="160.2" height="89.5"/>)", 161, 90},
        HeaderCase{"ViewBoxOnly", R"(<svg viewBox="0,0 300 200"><rect width="9" height="9"/></svg>)", 300, 200},
        HeaderCase{"ZeroMeansTheViewBox", R"(<svg width="0" height="50" viewBox="0 0 300 200"/>)", 300, 50},
        HeaderCase{"Prologue", "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!-- art -->\n<!DOCTYPE svg>\n<svg width=\"12\" height=\"34\"/>", 12, 34},
        HeaderCase{"OtherUnits", R"(<svg width="20mm" height="10mm"/>)", 0, 0},
        HeaderCase{"Percent", R"(<svg width="100%" height="100%" viewBox="0 0 300 200"/>)", 0, 0},
        HeaderCase{"NoSizeAtAll", R"(<svg><rect width="40" height="30"/></svg>)", 0, 0},
        HeaderCase{"UnquotedValue", R"(<svg width=160 height="90"/>)", 0, 0},
        HeaderCase{"NotSvg", R"(<html width="160" height="90"/>)", 0, 0},
        HeaderCase{"InternalSubset", R"(<!DOCTYPE svg [<!ENTITY w "160">]><svg width="160" height="90"/>)", 0, 0}),
    [](const testing::TestParamInfo<HeaderCase>& i) { return std::string(i.param.name); });

// A form the header reader declines still loads, with the size the rasteriser gives it.
TEST(SpriteHeader, ASvgWhoseHeaderIsNotReadIsRasterisedForItsSize) {
  ASSERT_EQ(engine::InitHeadless(), "");
  std::string path = Write(test_support::ProcessTempDir() + "bounds.svg",
                           R"(<svg xmlns="http://www.w3.org/2000/svg"><rect x="0" y="0" width="40" height="30"/></svg>)");
  std::string error;
  engine::SpritePtr sprite = engine::LoadSprite(path, error);
  ASSERT_TRUE(sprite) << error;
  SDL_Surface* raster = IMG_Load(path.c_str());
  ASSERT_TRUE(raster);
  EXPECT_EQ(sprite->PixelWidth(), raster->w);
  EXPECT_EQ(sprite->PixelHeight(), raster->h);
  SDL_FreeSurface(raster);
}

}  // namespace
