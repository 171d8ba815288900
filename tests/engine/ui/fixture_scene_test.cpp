/*
 * Loads a settings scene from the test data and checks it as a whole: layout at two screen sizes,
 * clicks that travel through bindings to other widgets, and a link inside a text. Each test opens
 * the scene and runs frames before it measures or clicks. The names passed to Get must match the
 * objects in that scene file.
 */
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/anim/particles.h"
#include "engine/ui/label.h"
#include "engine/ui/widgets.h"
#include "tests/engine/ui/ui_fixture.h"

namespace {

// The widget fixture scene: the settings panel of a level, with the HUD's menu button and timer.
struct FixtureScene : uitest::UiWorld {
  std::string Open(float w, float h) {
    Screen(w, h);
    return world->LoadSceneNow(std::string(PUTAWAY_TEST_DATA) + "/scenes/widgets.json");
  }
};

TEST_F(FixtureScene, HudCornersFollowTheScreen) {
  // k is the screen size relative to 1920 by 1080: 1280 / 1920 and 720 / 1080 are both 2/3. At the
  // smaller size the 40 unit margin becomes about 26.67 pixels and the panel's 900 units become
  // 600.
  for (auto [w, h, k] : {std::tuple{1280.0f, 720.0f, 2.0f / 3}, std::tuple{1920.0f, 1080.0f, 1.0f}}) {
    ASSERT_EQ(Open(w, h), "");
    Frames();
    engine::ScreenRect menu = *engine::ScreenRectOf(Get("Menu"));
    EXPECT_NEAR(menu.x, 40 * k, 0.01f);
    EXPECT_NEAR(menu.y, 40 * k, 0.01f);
    engine::ScreenRect timer = *engine::ScreenRectOf(Get("Timer"));
    EXPECT_NEAR(timer.x + timer.w, w - 40 * k, 0.01f);
    EXPECT_NEAR(timer.y, 40 * k, 0.01f);
    engine::ScreenRect panel = *engine::ScreenRectOf(Get("Panel"));
    EXPECT_NEAR(panel.x + panel.w / 2, w / 2, 0.01f);
    EXPECT_NEAR(panel.w, 900 * k, 0.01f);
    engine::ScreenRect privacy = *engine::ScreenRectOf(Get("Privacy"));
    EXPECT_NEAR(privacy.y + privacy.h, panel.y + panel.h - 40 * k, 0.01f);
  }
}

TEST_F(FixtureScene, ButtonsAndTheToggleDriveThePanel) {
  ASSERT_EQ(Open(1280, 720), "");
  Frames();
  auto* sparkles = Get("Sparkles").GetComponent<engine::ParticleSystem>();
  int burst = sparkles->count;
  // The toggle turns the restart button off (its value goes to Button.SetInteractable).
  Click(CentreOf("Sound"));
  EXPECT_FALSE(Get("Sound").GetComponent<engine::Toggle>()->IsOn());
  EXPECT_FALSE(Get("Check").GetComponent<engine::Image>()->IsShown());
  EXPECT_FALSE(Get("Restart").GetComponent<engine::Button>()->interactable);
  int before = sparkles->LiveCount();
  Click(CentreOf("Restart"));
  // Particles may expire during the click but none may be added, so the count can only stay or
  // fall.
  EXPECT_LE(sparkles->LiveCount(), before);
  Click(CentreOf("Sound"));
  Click(CentreOf("Restart"));
  // At least one full burst has to be alive; older particles may add to it.
  EXPECT_GE(sparkles->LiveCount(), burst);
  // Back closes the panel through the holder's animator; the menu button opens it again.
  Click(CentreOf("Back"));
  // Gives the closing animation time to end before the panel is expected to be inactive.
  Frames(20);
  EXPECT_FALSE(Get("Panel").ActiveSelf());
  Click(CentreOf("Menu"));
  EXPECT_TRUE(Get("Panel").ActiveSelf());
  // The panel is active before these frames run, but its state and full scale are checked only
  // after them.
  Frames(30);
  EXPECT_EQ(Get("Settings").GetComponent<engine::Animator>()->CurrentState(), "Shown");
  EXPECT_NEAR(Get("Panel").transform.LocalScale().x, 1, 1e-4f);
}

TEST_F(FixtureScene, ThePrivacyLinkIsFoundUnderItsText) {
  ASSERT_EQ(Open(1920, 1080), "");
  Frames();
  auto* label = Get("Privacy").GetComponent<engine::Label>();
  engine::ScreenRect rect;
  const engine::TextLayout& layout = label->CurrentLayout(&rect);
  const engine::TextPiece* link = nullptr;
  // Compares a whole piece, so the link text has to be laid out unbroken to be found.
  for (const auto& p : layout.pieces)
    if (p.text == "privacy policy") link = &p;
  ASSERT_NE(link, nullptr);
  // The label's origin is rounded to whole pixels before the piece's offset and half its size are
  // added. With rect.x 100.4, link x 20 and width 60 the point is 100 + 20 + 30 = 150.
  engine::Vec2 on{std::round(rect.x) + link->x + link->w / 2, std::round(rect.y) + link->y + link->h / 2};
  EXPECT_EQ(label->LinkAt(on), "https://example.com/privacy");
  // One link width to the left of the centre is half a width outside the link: 90 in that example,
  // where the link starts at 120.
  EXPECT_EQ(label->LinkAt({on.x - link->w, on.y}), std::nullopt);
}

}  // namespace
