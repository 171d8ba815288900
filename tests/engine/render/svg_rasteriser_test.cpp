// SVG documents to pixels, by the fast rasteriser and by the built-in one it falls back to: the same
// straight-alpha colours at the size asked for, and a document that cannot be drawn is an error.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/render/svg_rasteriser.h"
#include "engine/render/video.h"

namespace {

// A 10 x 10 document drawn at 40 x 40: an opaque red left half, a blue right half at 40 % opacity with
// a clear strip at its bottom.
constexpr const char* kHalves = R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10" viewBox="0 0 10 10">
  <rect x="0" y="0" width="5" height="10" fill="#ff0000"/>
  <rect x="5" y="0" width="5" height="8" fill="#0000ff" fill-opacity="0.4"/>
</svg>)";

struct Rgba {
  int r, g, b, a;
};

Rgba At(SDL_Surface* s, int x, int y) {
  const auto* p = static_cast<const unsigned char*>(s->pixels) + y * s->pitch + 4 * x;
  return {p[0], p[1], p[2], p[3]};
}

void ExpectNear(Rgba got, Rgba want, const char* where) {
  // Within 2 of 255: rounding differs between the two rasterisers.
  EXPECT_LE(std::abs(got.r - want.r), 2) << where << " red " << got.r;
  EXPECT_LE(std::abs(got.g - want.g), 2) << where << " green " << got.g;
  EXPECT_LE(std::abs(got.b - want.b), 2) << where << " blue " << got.b;
  EXPECT_LE(std::abs(got.a - want.a), 2) << where << " alpha " << got.a;
}

struct Which {
  const char* name;
  bool builtIn;
  friend void PrintTo(const Which& w, std::ostream* os) { *os << w.name; }
};

class BothRasterisers : public testing::TestWithParam<Which> {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(engine::InitHeadless(), ""); }
  void SetUp() override { engine::ForceBuiltInSvgRasteriserForTests(GetParam().builtIn); }
  void TearDown() override { engine::ForceBuiltInSvgRasteriserForTests(false); }
};

TEST_P(BothRasterisers, DrawStraightColoursAtTheAskedSize) {
  // The set-up installs the fast one: a machine that falls back without saying so would pass unseen.
  EXPECT_EQ(engine::SvgRasteriserLoaded(), !GetParam().builtIn);
  std::uint32_t madeBy = 0;
  std::string error;
  SDL_Surface* s = engine::RasteriseSvg(reinterpret_cast<const unsigned char*>(kHalves), std::strlen(kHalves), 40, 40,
                                        madeBy, error);
  ASSERT_TRUE(s) << error;
  EXPECT_EQ(madeBy == engine::SvgRasteriserVersion(), !GetParam().builtIn);
  EXPECT_EQ(s->w, 40);
  EXPECT_EQ(s->h, 40);
  EXPECT_EQ(s->format->format, static_cast<Uint32>(SDL_PIXELFORMAT_RGBA32));
  ExpectNear(At(s, 3, 20), {255, 0, 0, 255}, "left half");
  ExpectNear(At(s, 19, 5), {255, 0, 0, 255}, "left half's last column");
  // Straight alpha: the colour stays full blue at 40 % (premultiplied it would read 0, 0, 102, 102).
  ExpectNear(At(s, 30, 10), {0, 0, 255, 102}, "right half");
  EXPECT_EQ(At(s, 30, 36).a, 0) << "the clear strip";
  SDL_FreeSurface(s);
}

INSTANTIATE_TEST_SUITE_P(Rasterisers, BothRasterisers,
                         testing::Values(Which{"Fast", false}, Which{"BuiltIn", true}),
                         [](const testing::TestParamInfo<Which>& i) { return std::string(i.param.name); });

struct Broken {
  const char* name;
  const char* text;
  int width, height;
  friend void PrintTo(const Broken& b, std::ostream* os) { *os << b.name; }
};

class BrokenDocument : public testing::TestWithParam<Broken> {};

TEST_P(BrokenDocument, IsAnErrorWithItsReason) {
  ASSERT_EQ(engine::InitHeadless(), "");
  const Broken& c = GetParam();
  std::uint32_t madeBy = 0;
  std::string error;
  SDL_Surface* s = engine::RasteriseSvg(reinterpret_cast<const unsigned char*>(c.text), std::strlen(c.text), c.width,
                                        c.height, madeBy, error);
  EXPECT_FALSE(s);
  EXPECT_FALSE(error.empty());
  if (s) SDL_FreeSurface(s);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, BrokenDocument,
    testing::Values(Broken{"NotXml", "this is not a document", 20, 20},
                    Broken{"Unclosed", R"(<svg width="10" height="10"><rect width="5")", 20, 20},
                    Broken{"Empty", "", 20, 20},
                    Broken{"NoSize", R"(<svg width="10" height="10"/>)", 0, 20},
                    Broken{"NegativeSize", R"(<svg width="10" height="10"/>)", 20, -3}),
    [](const testing::TestParamInfo<Broken>& i) { return std::string(i.param.name); });

}  // namespace
