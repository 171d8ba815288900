// The layer lays out only after something changed, and a change is laid out before the frame draws or
// reads presses.
#include <gtest/gtest.h>

#include "engine/ui/ui_system.h"
#include "tests/engine/ui/ui_fixture.h"

namespace {

const char* kHud = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "ScreenCanvas"}], "children": [
    {"name": "Bar", "components": [{"type": "RectTransform", "anchoredPosition": [0, 450], "sizeDelta": [1920, 180]},
      {"type": "Image"}]},
    {"name": "Panel", "active": false, "components": [{"type": "RectTransform", "sizeDelta": [600, 400]}, {"type": "Image"}],
     "children": [{"name": "Close", "components": [
       {"type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1], "anchoredPosition": [-50, -50],
        "sizeDelta": [100, 100]}, {"type": "Image"}]}]}]}]})";

struct LayoutPasses : uitest::UiWorld {
  engine::UiSystem* ui = nullptr;
  void SetUp() override {
    UiWorld::SetUp();
    Screen(1920, 1080);
    ASSERT_EQ(Load(kHud), "");
    ui = &world->GetSystem<engine::UiSystem>();
    Frames(2);
  }
  long PassesOver(int frames) {
    long before = ui->LayoutPasses();
    Frames(frames);
    return ui->LayoutPasses() - before;
  }
};

TEST_F(LayoutPasses, AStillInterfaceIsNotLaidOutAgain) { EXPECT_EQ(PassesOver(30), 0); }

TEST_F(LayoutPasses, EachKindOfChangeIsLaidOutOnceAndInPlace) {
  // A panel shown by code is in place in the frame it appears, under the pointer's press.
  Get("Panel").SetActive(true);
  EXPECT_EQ(PassesOver(3), 1);
  EXPECT_EQ(ui->Raycast(CentreOf("Close")), &Get("Close"));
  auto close = engine::ScreenRectOf(Get("Close"));
  ASSERT_TRUE(close);
  EXPECT_NEAR(close->x, 1920 / 2 + 300 - 100, 0.5);  // the panel's top right corner, inset by its size

  // A move through the Transform (an animation, a tween) is taken over.
  Get("Bar").transform.SetLocalPosition({0, 300, 0});
  EXPECT_EQ(PassesOver(3), 1);
  EXPECT_NEAR(Get("Bar").GetComponent<engine::RectTransform>()->AnchoredPosition().y, 300, 1e-3);

  // A new screen size refits every canvas.
  Screen(1280, 720);
  EXPECT_EQ(PassesOver(3), 1);
  EXPECT_NEAR(engine::ScreenRectOf(Get("Bar"))->w, 1280, 0.5);
}

}  // namespace
