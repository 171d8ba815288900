#include <gtest/gtest.h>

#include "engine/ui/rect_transform.h"
#include "tests/engine/ui/ui_fixture.h"

namespace {

using engine::ScreenRect;
using engine::Vec2;

struct Case {
  friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
  const char* name;
  const char* rect;  // the RectTransform's fields as JSON
  ScreenRect at1920x1080;
  ScreenRect at1280x720;
};

// Expected rectangles worked out by hand from the anchor rules; the second size is the first times 2/3.
const Case kCases[] = {
    {"centre", R"("sizeDelta": [200, 100])", {860, 490, 200, 100}, {573.333f, 326.667f, 133.333f, 66.667f}},
    {"top left corner", R"("anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "anchoredPosition": [40, -40], "sizeDelta": [260, 96])",
     {40, 40, 260, 96}, {26.667f, 26.667f, 173.333f, 64}},
    {"right edge, pivot right", R"("anchorMin": [1, 0.5], "anchorMax": [1, 0.5], "pivot": [1, 0.5], "anchoredPosition": [-20, 100], "sizeDelta": [300, 200])",
     {1600, 340, 300, 200}, {1066.667f, 226.667f, 200, 133.333f}},
    {"stretched with margins", R"("anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-100, -50])",
     {50, 25, 1820, 1030}, {33.333f, 16.667f, 1213.333f, 686.667f}},
    {"bottom band", R"("anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0], "anchoredPosition": [0, 40], "sizeDelta": [-120, 90])",
     {60, 950, 1800, 90}, {40, 633.333f, 1200, 60}},
    {"pivot off the rectangle", R"("pivot": [-0.5, 2], "sizeDelta": [100, 100])",
     {1010, 640, 100, 100}, {673.333f, 426.667f, 66.667f, 66.667f}},
};

class RectLayout : public uitest::UiWorld, public testing::WithParamInterface<Case> {};

void ExpectRect(const ScreenRect& want, const ScreenRect& got, const char* what) {
  EXPECT_NEAR(want.x, got.x, 0.01f) << what;
  EXPECT_NEAR(want.y, got.y, 0.01f) << what;
  EXPECT_NEAR(want.w, got.w, 0.01f) << what;
  EXPECT_NEAR(want.h, got.h, 0.01f) << what;
}

TEST_P(RectLayout, PlacesTheRectangleOnBothScreens) {
  const Case& c = GetParam();
  std::string scene = std::string(R"({"objects": [{"name": "Canvas", "components": [{"type": "ScreenCanvas"}],
    "children": [{"name": "Box", "components": [{"type": "RectTransform", )") + c.rect + R"(}]}]}]})";
  Screen(1920, 1080);
  ASSERT_EQ(Load(scene), "");
  Frames();
  ExpectRect(c.at1920x1080, *engine::ScreenRectOf(Get("Box")), "1920 x 1080");
  // The same scene on a smaller window, and the same objects after the window shrinks.
  Screen(1280, 720);
  Frames();
  ExpectRect(c.at1280x720, *engine::ScreenRectOf(Get("Box")), "resized to 1280 x 720");
  ASSERT_EQ(Load(scene), "");
  ExpectRect(c.at1280x720, *engine::ScreenRectOf(Get("Box")), "loaded at 1280 x 720");
}

INSTANTIATE_TEST_SUITE_P(Cases, RectLayout, testing::ValuesIn(kCases), [](const auto& info) {
  std::string n = info.param.name;
  for (char& ch : n)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return n;
});

using RectTransformTest = uitest::UiWorld;

TEST_F(RectTransformTest, ChildrenArePlacedInTheirParentsRectangle) {
  Screen(1920, 1080);
  ASSERT_EQ(Load(R"({"objects": [{"name": "Canvas", "components": [{"type": "ScreenCanvas"}], "children": [
    {"name": "Parent", "components": [{"type": "RectTransform", "pivot": [0, 0], "sizeDelta": [800, 600]}],
     "children": [
       {"name": "Corner", "components": [{"type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1],
         "pivot": [1, 1], "anchoredPosition": [-10, -10], "sizeDelta": [100, 50]}]},
       {"name": "Group", "transform": {"position": [100, 0]}, "children": [
         {"name": "Fill", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
           "sizeDelta": [0, 0]}]}]}]}]}]})"),
            "");
  // The parent's lower left corner sits at the screen's centre; its top right at (1760, 1140) from the
  // bottom, so the corner box reaches 10 pixels in from there (partly above the screen).
  ExpectRect({1650, -50, 100, 50}, *engine::ScreenRectOf(Get("Corner")), "corner");
  // A plain group has its parent's rectangle, moved by its Transform.
  ExpectRect({1060, -60, 800, 600}, *engine::ScreenRectOf(Get("Fill")), "fill of a moved group");
}

TEST_F(RectTransformTest, MovesThroughTheTransformBecomeTheAnchoredPosition) {
  Screen(1280, 720);
  ASSERT_EQ(Load(R"({"objects": [{"name": "Canvas", "components": [{"type": "ScreenCanvas"}], "children": [
    {"name": "Box", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0],
      "pivot": [0, 0], "anchoredPosition": [100, 50], "sizeDelta": [200, 100]}]}]}]})"),
            "");
  engine::SceneObject& box = Get("Box");
  auto* rect = box.GetComponent<engine::RectTransform>();
  // World positions of interface objects are screen pixels from the lower left.
  EXPECT_NEAR(box.transform.Position().x, 100 * 2.0f / 3, 1e-3f);
  EXPECT_NEAR(box.transform.Position().y, 50 * 2.0f / 3, 1e-3f);
  box.transform.SetLocalPosition({-960 + 300, -540 + 80, 0});  // relative to the canvas's centre
  EXPECT_NEAR(rect->AnchoredPosition().x, 300, 1e-3f);
  EXPECT_NEAR(rect->AnchoredPosition().y, 80, 1e-3f);
  // A change of the window keeps the object at its anchored place, not at its old local position.
  Screen(1920, 1080);
  Frames();
  ExpectRect({300, 1080 - 80 - 100, 200, 100}, *engine::ScreenRectOf(box), "after resize");
}

TEST_F(RectTransformTest, PinningAGroupToTheBottomKeepsItsSideAndFillsDownToTheEdge) {
  Screen(1920, 1080);
  ASSERT_EQ(Load(R"({"objects": [{"name": "Canvas", "components": [{"type": "ScreenCanvas"}], "children": [
    {"name": "Left", "components": [{"type": "RectTransform", "anchorMin": [0, 0.5], "anchorMax": [0, 0.5],
      "pivot": [0, 0.5], "anchoredPosition": [30, 100], "sizeDelta": [200, 400]}]}]}]})"),
            "");
  auto* r = Get("Left").GetComponent<engine::RectTransform>();
  // The vertical parts of both anchors, the pivot and the lower-left offset go to 0, in that order.
  r->SetAnchorMin({r->AnchorMin().x, 0});
  r->SetAnchorMax({r->AnchorMax().x, 0});
  r->SetPivot({r->Pivot().x, 0});
  r->SetOffsetMin({r->OffsetMin().x, 0});
  ScreenRect got = *engine::ScreenRectOf(Get("Left"));
  EXPECT_NEAR(got.x, 30, 1e-3f);
  EXPECT_NEAR(got.w, 200, 1e-3f);
  EXPECT_NEAR(got.y + got.h, 1080, 1e-3f);  // the bottom edge is the screen's
  EXPECT_NEAR(got.h, 500, 1e-3f);           // the top stays where the pivot change left it
  EXPECT_NEAR(r->OffsetMin().y, 0, 1e-3f);
  EXPECT_NEAR(r->OffsetMax().y, 500, 1e-3f);
}

TEST_F(RectTransformTest, TheScaleFactorBlendsWidthAndHeightByMatch) {
  struct {
    float match;
    float k;
  } table[] = {{0, 1.25f}, {1, 1.0f}, {0.5f, std::sqrt(1.25f)}};
  Screen(2400, 1080);
  for (auto& row : table) {
    ASSERT_EQ(Load(R"({"objects": [{"name": "Canvas", "components": [{"type": "ScreenCanvas", "match": )" +
                   std::to_string(row.match) + R"(}], "children": [
      {"name": "Box", "components": [{"type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1],
        "pivot": [1, 1], "anchoredPosition": [-10, -10], "sizeDelta": [100, 100]}]}]}]})"),
              "");
    auto* canvas = Get("Canvas").GetComponent<engine::ScreenCanvas>();
    EXPECT_NEAR(canvas->ScaleFactor(), row.k, 1e-4f) << "match " << row.match;
    ExpectRect({2400 - 110 * row.k, 10 * row.k, 100 * row.k, 100 * row.k}, *engine::ScreenRectOf(Get("Box")), "top right");
  }
}

}  // namespace
