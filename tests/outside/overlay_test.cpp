// The ad layer drawn over a real scene, offscreen. Each test also leaves its picture in the working
// directory (outside_*.png) to be looked at.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/render/render_system.h"
#include "engine/render/render_target.h"
#include "engine/render/video.h"
#include "engine/scene/assets.h"
#include "engine/scene/content.h"
#include "services_fixture.h"

using namespace outside;
using outside_test::ServicesTest;

namespace {

struct Rgb {
  int r, g, b;
};
// The channels sit from the top byte down as red, green, blue, and the lowest byte is dropped. For
// example 0x296BC7FF gives 41, 107, 199.
Rgb ToRgb(std::uint32_t rgba) {
  return {static_cast<int>(rgba >> 24), static_cast<int>((rgba >> 16) & 0xff), static_cast<int>((rgba >> 8) & 0xff)};
}
// Allows a difference of 2 in each channel, so rounding in blending does not fail a test: 41
// matches 39 to 43, but not 44.
MATCHER_P3(IsRgb, r, g, b, "") {
  return std::abs(arg.r - r) <= 2 && std::abs(arg.g - g) <= 2 && std::abs(arg.b - b) <= 2;
}
// Lets a failed expectation print the colour instead of raw bytes; it must stay in the namespace
// of Rgb for the test library to find it.
std::ostream& operator<<(std::ostream& os, const Rgb& c) { return os << "rgb(" << c.r << "," << c.g << "," << c.b << ")"; }

class OverlayTest : public ServicesTest {
 protected:
  // The base set-up comes first because Make passes on the data directory it creates. A failed
  // ASSERT leaves only this function, but the test library then skips the test body.
  void SetUp() override {
    ServicesTest::SetUp();
    ASSERT_EQ(engine::InitHeadless(), "");
    ASSERT_EQ(content.Open(PUTAWAY_DEFAULT_ASSETS), "");
    content.Attach(world);
    ASSERT_EQ(world.LoadSceneNow("Scenes/Entry"), "");
    std::string error;
    target = engine::CreateOffscreenTarget(1280, 720, error);
    ASSERT_NE(target, nullptr) << error;
    world.GetSystem<engine::RenderSystem>().SetTarget(target.get());
    Services& s = Make();
    s.Mediation().Init("1f3a9c2e7", {AdFormat::Banner, AdFormat::Interstitial, AdFormat::RewardedVideo});
    Run(0.2);
  }
  // The world is a base-class member and outlives the target, so the render system must let go of
  // its raw pointer before the target is freed. This also runs after a failed SetUp, when the
  // target may still be null.
  void TearDown() override {
    world.GetSystem<engine::RenderSystem>().SetTarget(nullptr);
    target.reset();
    ServicesTest::TearDown();
  }
  // Draws the frame as the application does while paused (the game still, the ads on top) and keeps it.
  void Shot(const std::string& name) {
    // Draws without advancing the world, so taking a picture does not move a countdown.
    world.GetSystem<engine::RenderSystem>().Draw();
    EXPECT_EQ(target->SavePng("outside_" + name + ".png"), "");
  }
  Rgb Pixel(engine::Vec2 p) { return ToRgb(target->ReadPixel(static_cast<int>(p.x), static_cast<int>(p.y))); }

  engine::Content content;
  std::unique_ptr<engine::RenderTarget> target;
};

TEST_F(OverlayTest, InterstitialCoversTheGameWithItsKindPlacementCountdownAndClose) {
  services->Mediation().LoadInterstitial();
  Run(0.6);
  Shot("game");
  // Taken before the ad is shown, as the reference for the last check, where the game must be
  // visible again.
  const Rgb game = Pixel({640, 360});
  services->Mediation().ShowInterstitial("EndLevel");
  Frame();
  const AdOverlayLayout layout = services->Screen().Layout();
  ASSERT_TRUE(layout.fullScreen);
  EXPECT_EQ(layout.fullScreen->title, "INTERSTITIAL");
  EXPECT_EQ(layout.fullScreen->placement, "PLACEMENT: EndLevel");
  EXPECT_EQ(layout.fullScreen->advertiser, "Test Network");
  // One frame into the ad. After 1.5 more seconds the text says 2, which fits a three-second wait
  // rounded up to whole seconds.
  EXPECT_EQ(layout.fullScreen->countdown, "CLOSES IN 3");
  Shot("interstitial_opening");
  // The layout gives the control's rectangle even while it is not drawn, so one point serves both
  // checks.
  const engine::Vec2 close = Centre(layout.fullScreen->closeControl);
  EXPECT_THAT(Pixel({200, 300}), IsRgb(41, 107, 199));  // the creative
  EXPECT_THAT(Pixel(close), IsRgb(18, 20, 26));          // no close control yet
  Run(1.5);
  Shot("interstitial");
  EXPECT_THAT(Pixel(close), IsRgb(255, 255, 255));       // the cross
  EXPECT_EQ(services->Screen().Layout().fullScreen->countdown, "CLOSES IN 2");
  // Brings the time since the ad opened to just over 3.1 seconds, past its countdown; no tap
  // closes it.
  Run(1.6);
  Shot("after_interstitial");
  EXPECT_THAT(Pixel({640, 360}), IsRgb(game.r, game.g, game.b));
}

TEST_F(OverlayTest, BannerIsAStripOfItsSizeAtItsEdge) {
  services->Mediation().LoadBanner(BannerSize::Standard, BannerPosition::Bottom);
  services->Mediation().DisplayBanner();
  Run(0.3);
  Shot("banner");
  const auto banner = services->Screen().Layout().banner;
  ASSERT_TRUE(banner);
  EXPECT_EQ(banner->label, "Test Network - 320X50");
  EXPECT_THAT(Pixel({640, 700}), IsRgb(250, 245, 230));
  // These points fit a strip drawn at twice its nominal size, 640 by 100, spanning x 320 to 960
  // and y 620 to 720. So x 330 is inside, x 300 is outside and y 600 lies above it.
  EXPECT_THAT(Pixel({330, 622}), IsRgb(242, 179, 26));  // the "ad" mark in its corner
  EXPECT_THAT(Pixel({300, 700}), testing::Not(IsRgb(250, 245, 230)));  // narrower than the screen
  EXPECT_THAT(Pixel({640, 600}), testing::Not(IsRgb(250, 245, 230)));

  services->Mediation().LoadBanner(BannerSize::MediumRectangle, BannerPosition::Top);
  services->Mediation().DisplayBanner();
  Run(0.3);
  Shot("mrec");
  EXPECT_THAT(Pixel({640, 400}), IsRgb(250, 245, 230));
  // The second banner replaces the first: the bottom strip must no longer show the banner's
  // colour.
  EXPECT_THAT(Pixel({640, 700}), testing::Not(IsRgb(250, 245, 230)));
}

TEST_F(OverlayTest, RewardedVideoShowsWhatRemainsUntilTheReward) {
  Run(0.6);
  services->Mediation().ShowRewardedVideo("OpenHint");
  Frame();
  Run(1.0);
  Shot("rewarded");
  const AdOverlayLayout layout = services->Screen().Layout();
  ASSERT_TRUE(layout.fullScreen);
  EXPECT_EQ(layout.fullScreen->title, "REWARDED VIDEO");
  EXPECT_EQ(layout.fullScreen->countdown, "REWARD IN 4");
  // The close control is already there while the reward is still counting down, unlike the
  // interstitial's at its opening.
  EXPECT_TRUE(layout.fullScreen->closeVisible);
  EXPECT_THAT(Pixel({200, 300}), IsRgb(133, 66, 179));
}

}  // namespace
