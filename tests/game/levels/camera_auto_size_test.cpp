// Camera fitting on the fixture level: the camera's size and half-width for phone and desktop shapes,
// the background's scale, and a new fitting when the screen changes shape.
#include <gtest/gtest.h>

#include "game/levels/camera_auto_size.h"
#include "tests/game/hud/level_run.h"

namespace {

struct Shape {
  int width, height;
  float size, maxPosX;
  std::string Name() const { return "Screen" + std::to_string(width) + "x" + std::to_string(height); }
  friend void PrintTo(const Shape& s, std::ostream* os) { *os << s.Name(); }
};

class CameraAutoSizeTest : public level_test::LevelRunTest, public testing::WithParamInterface<Shape> {};

TEST_P(CameraAutoSizeTest, FitsTheCameraToTheScreenShape) {
  const Shape s = GetParam();
  Boot({}, s.width, s.height);
  Open("99");
  CameraAutoSize& fit = Component<CameraAutoSize>("CameraFit");
  EXPECT_FLOAT_EQ(Component<engine::Camera>("Main Camera").orthographicSize, s.size);
  EXPECT_FLOAT_EQ(fit.GetCurrentSize(), s.size);
  EXPECT_NEAR(fit.GetMaxPosX(), s.maxPosX, 1e-4);
  const engine::Vec3 scale = Get("Background").transform.LocalScale();
  // The same in every case, so the background does not grow with the camera.
  EXPECT_FLOAT_EQ(scale.x, 1.146f);
  EXPECT_FLOAT_EQ(scale.y, 1.146f);
  EXPECT_FLOAT_EQ(scale.z, 1.146f);
}

INSTANTIATE_TEST_SUITE_P(Shapes, CameraAutoSizeTest,
                         testing::Values(Shape{1920, 1080, 9.6f, 9.6f * 1920 / 1080}, Shape{1080, 1920, 9.6f, 9.6f * 1080 / 1920},
                                         Shape{1080, 2400, 11.7f, 5.265f}, Shape{1000, 2000, 11.7f * 0.45f / 0.5f, 5.265f},
                                         Shape{1280, 960, 9.6f, 12.8f}, Shape{2340, 1080, 9.6f, 9.6f * 2340 / 1080}),
                         [](const auto& info) { return info.param.Name(); });

class CameraRefitTest : public level_test::LevelRunTest {};

TEST_F(CameraRefitTest, FitsAgainWhenTheScreenChangesShape) {
  Boot({}, 1280, 720);
  Open("99");
  CameraAutoSize& fit = Component<CameraAutoSize>("CameraFit");
  SetScreen(1080, 2400);
  EXPECT_FLOAT_EQ(fit.GetCurrentSize(), 11.7f);
  EXPECT_FLOAT_EQ(Component<engine::Camera>("Main Camera").orthographicSize, 11.7f);
  // Coming back to the first shape must give 9.6 again, so the enlarged size of the tall screen
  // may not carry over into the new fitting.
  SetScreen(1280, 720);
  EXPECT_FLOAT_EQ(fit.GetCurrentSize(), 9.6f);
  EXPECT_NEAR(fit.GetMaxPosX(), 9.6f * 1280 / 720, 1e-4);
}

}  // namespace
