// The asset store's cap: past it, the sprites used longest ago that nothing holds go (their rasters
// with them), a sprite a scene holds stays, and one that went loads and draws again as before.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/render/render_target.h"
#include "engine/render/sprite.h"
#include "engine/render/video.h"
#include "engine/scene/assets.h"
#include "support/process_temp.h"

namespace {

struct AssetCapTest : testing::Test {
  engine::AssetStore& store = engine::AssetStore::Instance();
  std::string savedRoot = store.Root();
  std::string dir = test_support::ProcessTempDir() + "cap-assets";

  void SetUp() override {
    ASSERT_EQ(engine::InitHeadless(), "");
    std::filesystem::create_directories(dir);
    for (const char* name : {"a", "b", "c", "d"})
      std::ofstream(dir + "/" + name + ".svg")
          << R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100"><circle cx="50" cy="50" r=")"
          << (20 + name[0] - 'a') << R"(" fill="#a52"/></svg>)";
    store.SetRoot(dir);
  }
  void TearDown() override {
    store.SetByteCap(engine::AssetStore::kDefaultByteCap);
    store.SetRoot(savedRoot);
  }
  engine::SpritePtr Load(const std::string& name) {
    std::string error;
    engine::SpritePtr s = store.Load<const engine::Sprite>(name + ".svg", error);
    EXPECT_TRUE(s) << error;
    return s;
  }
  // Draws `sprite` at its own size (a 100 x 100 raster, 40,000 bytes) and returns the pixels.
  std::vector<std::uint32_t> Draw(const engine::Sprite& sprite) {
    std::string error;
    auto target = engine::CreateOffscreenTarget(100, 100, error);
    engine::Canvas& canvas = target->BeginFrame();
    canvas.Clear({1, 1, 1, 1});
    canvas.DrawSprite(sprite, {0, 0, 100, 100});
    target->EndFrame();
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < 100; y += 3)
      for (int x = 0; x < 100; x += 3) pixels.push_back(target->ReadPixel(x, y));
    return pixels;
  }
};

TEST_F(AssetCapTest, PastTheCapTheLeastRecentlyUsedFreeSpritesGoAndAHeldOneStays) {
  engine::SpritePtr a = Load("a");  // held throughout, like a sprite of the current scene
  Draw(*a);
  std::weak_ptr<const engine::Sprite> b, c;
  std::vector<std::uint32_t> pixelsOfB;
  {
    engine::SpritePtr sb = Load("b"), sc = Load("c");
    pixelsOfB = Draw(*sb);
    Draw(*sc);
    b = sb;
    c = sc;
  }
  Load("c");  // c used after b
  std::size_t three = store.CachedBytes();
  ASSERT_GT(three, 3u * 40000);
  store.SetByteCap(three - 1);  // one raster too many
  EXPECT_TRUE(b.expired());     // the least recently used free one went
  EXPECT_FALSE(c.expired());
  EXPECT_LE(store.CachedBytes(), three - 1);

  store.SetByteCap(0);  // nothing free may stay, the held one does
  EXPECT_TRUE(c.expired());
  EXPECT_EQ(store.CachedCount(), 1u);
  EXPECT_EQ(Load("a"), a);

  // What went loads again and draws as it did.
  store.SetByteCap(engine::AssetStore::kDefaultByteCap);
  engine::SpritePtr again = Load("b");
  EXPECT_EQ(again->PixelWidth(), 100);
  EXPECT_EQ(Draw(*again), pixelsOfB);
}

TEST_F(AssetCapTest, ANewAssetPastTheCapLetsTheOldFreeOnesGo) {
  std::weak_ptr<const engine::Sprite> first;
  {
    engine::SpritePtr s = Load("a");
    Draw(*s);
    first = s;
  }
  store.SetByteCap(store.CachedBytes());  // exactly full
  EXPECT_FALSE(first.expired());
  engine::SpritePtr d = Load("d");  // past the cap: the load itself trims
  EXPECT_TRUE(first.expired());
  EXPECT_EQ(Load("d"), d);
}

}  // namespace
