// A sprite's natural size read from its file's header, without decoding or rasterising it. Loading a
// scene only needs each sprite's size (world size, hit boxes, layout); the pixels are made when a
// sprite is first drawn, at the size it is drawn. Where the header is of a form this reader does not
// know (sizes in other units, percentages, no size at all), it says so and the caller rasterises the
// file once to learn the size, as the rasteriser would compute it.
#pragma once

#include <optional>
#include <string_view>

namespace engine {

struct PixelSize {
  int width = 0, height = 0;
};

// The size the rasteriser gives an SVG at scale 1: the root element's `width` and `height` (plain
// numbers or "px"), else its `viewBox`'s, each rounded up to whole pixels.
std::optional<PixelSize> SvgNaturalSize(std::string_view bytes);

}  // namespace engine
