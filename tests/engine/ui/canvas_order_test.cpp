// Canvases are drawn and take presses by sortingOrder, then by hierarchy order: three full-screen
// canvases, each with a full-screen image; a press at the centre goes to the topmost.
#include <gtest/gtest.h>

#include "engine/ui/ui_system.h"
#include "tests/engine/ui/ui_fixture.h"

namespace {

struct CanvasCase {
  const char* name;
  int a, b, c;      // sortingOrder of the canvases A, B and C, in file order
  const char* top;  // the image that takes the press
  friend void PrintTo(const CanvasCase& c, std::ostream* os) { *os << c.name; }
};

class CanvasOrder : public uitest::UiWorld, public testing::WithParamInterface<CanvasCase> {};

TEST_P(CanvasOrder, TheHighestSortingOrderIsOnTopAndTiesGoByHierarchy) {
  const CanvasCase& c = GetParam();
  auto canvas = [](const char* name, int order) {
    return std::string(R"({"name": ")") + name + R"(", "components": [{"type": "ScreenCanvas", "sortingOrder": )" +
           std::to_string(order) + R"(}], "children": [{"name": "Image )" + name +
           R"(", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
             {"type": "Image"}]}]})";
  };
  Screen(1280, 720);
  ASSERT_EQ(Load(std::string(R"({"objects": [)") + canvas("A", c.a) + "," + canvas("B", c.b) + "," + canvas("C", c.c) +
                 "]}"),
            "");
  Frames();
  engine::SceneObject* hit = world->GetSystem<engine::UiSystem>().Raycast({640, 360});
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->Name(), c.top);
}

INSTANTIATE_TEST_SUITE_P(Cases, CanvasOrder,
                         testing::Values(CanvasCase{"AllEqualTheLastIsOnTop", 0, 0, 0, "Image C"},
                                         CanvasCase{"FirstHighest", 5, -1, 0, "Image A"},
                                         CanvasCase{"MiddleHighest", 0, 10, 0, "Image B"},
                                         CanvasCase{"AllNegative", -3, -2, -1, "Image C"},
                                         CanvasCase{"TieOnTopGoesToTheLater", 2, 1, 2, "Image C"},
                                         CanvasCase{"TieOnTopBeforeALowerOne", 4, 4, 1, "Image B"}),
                         [](const testing::TestParamInfo<CanvasCase>& info) { return std::string(info.param.name); });

}  // namespace
