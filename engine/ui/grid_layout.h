// Arranges the active children of its object in a grid of equal cells, row by row from the top left:
// each child's rectangle is anchored to the top left corner, sized to `cellSize` and placed in its cell
// (its own scale is left alone). `columns` 0 fits as many columns as the width allows; the block of
// cells is placed in the rectangle by `childAlignment`. Runs in the screen-space layout, so children
// added by code are in place before the next press and the next drawing.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/text.h"

namespace engine {

template <class T>
class TypeBuilder;

class GridLayout : public Component {
 public:
  Vec2 cellSize{100, 100};
  Vec2 spacing{0, 0};
  float paddingLeft = 0, paddingRight = 0, paddingTop = 0, paddingBottom = 0;
  int columns = 0;
  TextAnchor childAlignment = TextAnchor::TopLeft;

  void Arrange();
  static void Reflect(TypeBuilder<GridLayout>& t);
};

}  // namespace engine
