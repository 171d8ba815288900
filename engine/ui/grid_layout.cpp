/*
 * Computes a grid from the object's own size and writes each child's place through its
 * RectTransform. Arrange first collects the children that take part, then settles columns and
 * rows, then aligns the whole block, and last places the cells. It keeps no state between runs, so
 * a repeated run with the same input finds the values already set and skips the setters.
 */
#include "engine/ui/grid_layout.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/scene/type_registry.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"

namespace engine {

void GridLayout::Arrange() {
  RectTransform* own = GetComponent<RectTransform>();
  Vec2 area = own ? own->Size() : Vec2{};
  // Inactive children and children without a RectTransform take no cell, so the others close up
  // over them.
  std::vector<RectTransform*> cells;
  for (Transform* child : GetTransform().Children()) {
    SceneObject& o = child->Object();
    if (!o.ActiveSelf()) continue;
    if (auto* r = o.GetComponent<RectTransform>()) cells.push_back(r);
  }
  if (cells.empty()) return;
  float innerWidth = area.x - paddingLeft - paddingRight;
  int cols = columns;
  if (cols <= 0) {
    float step = cellSize.x + spacing.x;
    // n columns need n cells and n - 1 gaps, so one extra gap makes the width a multiple of step:
    // inner width 320, cells of 100 and gaps of 10 give 330 / 110 = 3. The small addend keeps a
    // quotient such as 2.99999 from being floored to 2.
    cols = step > 0 ? static_cast<int>(std::floor((innerWidth + spacing.x) / step + 1e-4f)) : 1;
  }
  // At least one column keeps the divisions below valid; at most one per child keeps empty columns
  // out of the block's width, which alignment uses.
  cols = std::clamp(cols, 1, static_cast<int>(cells.size()));
  // Division rounded up: 7 cells in 3 columns give (7 + 2) / 3 = 3 rows.
  int rows = (static_cast<int>(cells.size()) + cols - 1) / cols;
  float blockW = static_cast<float>(cols) * cellSize.x + static_cast<float>(cols - 1) * spacing.x;
  float blockH = static_cast<float>(rows) * cellSize.y + static_cast<float>(rows - 1) * spacing.y;
  float innerHeight = area.y - paddingTop - paddingBottom;
  float fx = 0, fy = 0;  // share of the free space left of and above the block
  switch (childAlignment) {
    case TextAnchor::Top: case TextAnchor::Center: case TextAnchor::Bottom: fx = 0.5f; break;
    case TextAnchor::TopRight: case TextAnchor::Right: case TextAnchor::BottomRight: fx = 1; break;
    default: break;
  }
  switch (childAlignment) {
    case TextAnchor::Left: case TextAnchor::Center: case TextAnchor::Right: fy = 0.5f; break;
    case TextAnchor::BottomLeft: case TextAnchor::Bottom: case TextAnchor::BottomRight: fy = 1; break;
    default: break;
  }
  // If the block is larger than the inner area the free space is negative, and a share of 0.5 lets
  // it stick out equally on both sides.
  float left = paddingLeft + (innerWidth - blockW) * fx;
  float top = paddingTop + (innerHeight - blockH) * fy;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    RectTransform& r = *cells[i];
    int col = static_cast<int>(i) % cols, row = static_cast<int>(i) / cols;
    // Each of these setters walks the child's whole subtree, so they are called only for a real
    // change.
    if (r.AnchorMin() != Vec2{0, 1}) r.SetAnchorMin({0, 1});
    if (r.AnchorMax() != Vec2{0, 1}) r.SetAnchorMax({0, 1});
    if (r.SizeDelta() != cellSize) r.SetSizeDelta(cellSize);
    Vec2 p = r.Pivot();
    Vec2 cornerX{left + static_cast<float>(col) * (cellSize.x + spacing.x), top + static_cast<float>(row) * (cellSize.y + spacing.y)};
    // The grid counts y downwards, anchored positions upwards, hence the minus sign. With top 0,
    // cell height 100, gap 10 and pivot 0.5, row 1 starts at 110 and its pivot lies at -(110 + 50)
    // = -160.
    Vec2 anchored{cornerX.x + p.x * cellSize.x, -(cornerX.y + (1 - p.y) * cellSize.y)};
    if (r.AnchoredPosition() != anchored) r.SetAnchoredPosition(anchored);
  }
}

void GridLayout::Reflect(TypeBuilder<GridLayout>& t) {
  t.Field("cellSize", &GridLayout::cellSize)
      .Field("spacing", &GridLayout::spacing)
      .Field("paddingLeft", &GridLayout::paddingLeft)
      .Field("paddingRight", &GridLayout::paddingRight)
      .Field("paddingTop", &GridLayout::paddingTop)
      .Field("paddingBottom", &GridLayout::paddingBottom)
      .Field("columns", &GridLayout::columns)
      .Field("childAlignment", &GridLayout::childAlignment);
}

PUTAWAY_REGISTER_COMPONENT(GridLayout)

}  // namespace engine
