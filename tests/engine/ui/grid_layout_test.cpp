// GridLayout: cells row by row from the top left, the block placed by childAlignment, inactive children
// left out. The grid's rectangle is 400 x 300 at the top left corner of a 1920 x 1080 screen, so the
// cells' screen rectangles (origin top left) read directly as places in the grid.
#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/rect_transform.h"
#include "tests/engine/ui/ui_fixture.h"

namespace {

struct GridCase {
  const char* name;
  const char* grid;        // GridLayout fields as JSON
  int children;            // child "2" is inactive when `skipSecond`
  bool skipSecond;
  engine::Vec2 cell;
  std::vector<engine::Vec2> corners;  // top left corner of each active child, in order
  friend void PrintTo(const GridCase& c, std::ostream* os) { *os << c.name; }
};

class GridLayoutTable : public uitest::UiWorld, public testing::WithParamInterface<GridCase> {};

TEST_P(GridLayoutTable, PlacesEachActiveChildInItsCell) {
  const GridCase& c = GetParam();
  std::string children;
  for (int i = 1; i <= c.children; ++i) {
    if (i > 1) children += ",";
    children += R"({"name": ")" + std::to_string(i) + R"(", "active": )" + (c.skipSecond && i == 2 ? "false" : "true") +
                R"(, "components": [{"type": "RectTransform", "sizeDelta": [7, 7]}]})";
  }
  Screen(1920, 1080);
  ASSERT_EQ(Load(std::string(R"({"objects": [{"name": "Canvas", "components": [{"type": "ScreenCanvas"}],
    "children": [{"name": "Grid", "components": [{"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1],
      "pivot": [0, 1], "sizeDelta": [400, 300]}, {"type": "GridLayout", )") + c.grid + R"(}], "children": [)" +
                 children + "]}]}]}"),
            "");
  Frames();
  std::size_t at = 0;
  for (int i = 1; i <= c.children; ++i) {
    if (c.skipSecond && i == 2) continue;
    ASSERT_LT(at, c.corners.size());
    auto r = engine::ScreenRectOf(Get(std::to_string(i)));
    ASSERT_TRUE(r);
    EXPECT_NEAR(r->x, c.corners[at].x, 0.01f) << "child " << i;
    EXPECT_NEAR(r->y, c.corners[at].y, 0.01f) << "child " << i;
    EXPECT_NEAR(r->w, c.cell.x, 0.01f) << "child " << i;
    EXPECT_NEAR(r->h, c.cell.y, 0.01f) << "child " << i;
    ++at;
  }
  EXPECT_EQ(at, c.corners.size());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GridLayoutTable,
    testing::Values(
        // (400 + 10) / (100 + 10): three columns fit.
        GridCase{"ColumnsThatFit", R"("cellSize": [100, 50], "spacing": [10, 10])", 5, false, {100, 50},
                 {{0, 0}, {110, 0}, {220, 0}, {0, 60}, {110, 60}}},
        GridCase{"FixedColumnsInsideThePadding", R"("cellSize": [100, 50], "columns": 2, "paddingLeft": 20,
                 "paddingTop": 30)", 3, false, {100, 50}, {{20, 30}, {120, 30}, {20, 80}}},
        GridCase{"CentredBlock", R"("cellSize": [100, 100], "columns": 2, "childAlignment": "Center")", 2, false,
                 {100, 100}, {{100, 100}, {200, 100}}},
        GridCase{"BottomRightBlockInsideThePadding", R"("cellSize": [50, 50], "spacing": [0, 10], "columns": 1,
                 "paddingRight": 10, "paddingBottom": 20, "childAlignment": "BottomRight")", 2, false, {50, 50},
                 {{340, 170}, {340, 230}}},
        GridCase{"InactiveChildLeavesNoGap", R"("cellSize": [100, 50], "columns": 3)", 3, true, {100, 50},
                 {{0, 0}, {100, 0}}}),
    [](const testing::TestParamInfo<GridCase>& info) { return std::string(info.param.name); });

}  // namespace
