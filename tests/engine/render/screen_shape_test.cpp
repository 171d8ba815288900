// The game screen inside a window of any shape, and the notice that cameras fitting the screen hear.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/world.h"
#include "engine/render/render_system.h"
#include "engine/render/screen_shape.h"

namespace {

TEST(GameScreen, ClampsTheWindowToLandscapePhoneShapesWithCentredBars) {
  struct Case {
    int w, h;
    engine::GameScreen expected;
  } cases[] = {
      {1280, 720, {0, 0, 1280, 720}},     // 16:9 fills the window
      {2340, 1080, {0, 0, 2340, 1080}},   // 19.5:9
      {1440, 1080, {0, 0, 1440, 1080}},   // 4:3, the narrowest
      {2400, 1080, {0, 0, 2400, 1080}},   // 20:9, the widest
      {1000, 1000, {0, 125, 1000, 750}},  // square: bars above and below
      {720, 1280, {0, 370, 720, 540}},    // portrait
      {3000, 1000, {389, 0, 2222, 1000}}, // wider than any phone: bars left and right
      {0, 0, {0, 0, 1, 1}},               // a minimised window still has a screen
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
    engine::GameScreen s = engine::FitGameScreen(c.w, c.h);
    EXPECT_EQ(s, c.expected) << s.x << "," << s.y << " " << s.width << "x" << s.height;
  }
}

TEST(GameScreen, ASizeChangeIsAnnouncedOnceInTheNextFrame) {
  engine::World world;
  auto& render = world.GetSystem<engine::RenderSystem>();
  std::vector<engine::Vec2> heard;
  render.screenShapeChanged.AddListener([&](engine::Vec2 s) { heard.push_back(s); });
  render.SetScreenSize({1280, 720});
  world.Frame(1.0 / 60);
  world.Frame(1.0 / 60);
  EXPECT_TRUE(heard.empty());  // the first size is read by cameras at their start
  render.SetScreenSize({1000, 750});
  world.Frame(1.0 / 60);
  world.Frame(1.0 / 60);
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0], engine::Vec2(1000, 750));
}

}  // namespace
