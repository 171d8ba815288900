// The win panel's stars each pop in at their own random speed.
#include <gtest/gtest.h>

#include <set>

#include "game/hud/stars.h"
#include "tests/game/hud/level_run.h"

namespace {

class StarsTest : public level_test::LevelRunTest {};

TEST_F(StarsTest, EachStarGetsItsOwnSpeedBetweenHalfAndSevenTenths) {
  Boot();
  Open("2");
  run->Run(3.0);
  View().ShowWin();
  run->Run(1.05);
  Stars& stars = Component<Stars>("HUD/WinPopup/Board/Stars");
  ASSERT_EQ(stars.animators.size(), 3u);
  std::set<float> speeds;
  for (auto& animator : stars.animators) {
    ASSERT_TRUE(animator);
    EXPECT_GE(animator->speed, 0.5f);
    EXPECT_LE(animator->speed, 0.7f);
    speeds.insert(animator->speed);
  }
  EXPECT_EQ(speeds.size(), 3u);
  // At their own speeds the stars are not all in, then all are in at full size.
  run->Run(0.5);
  int grown = 0;
  for (auto& animator : stars.animators) grown += animator->Object().transform.LocalScale().x > 0.99f;
  EXPECT_LT(grown, 3);
  run->Run(2.0);
  for (auto& animator : stars.animators) EXPECT_NEAR(animator->Object().transform.LocalScale().x, 1.0f, 1e-4);
}

}  // namespace
