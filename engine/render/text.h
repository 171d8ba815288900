// Text: TrueType fonts (SDL_ttf inside) and a line layout for styled runs. Text is laid out and drawn
// at the pixel size it appears on screen, never scaled as an image, so labels stay crisp at any window
// size. Layout needs no renderer (hit tests run without a target); Canvas::DrawText draws a layout.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class Font {
 public:
  struct Impl;
  explicit Font(std::unique_ptr<Impl> impl);
  ~Font();

  const std::string& Path() const;
  // Metrics at a pixel size (clamped to 1-512): ascent above the baseline, descent below it (both
  // positive), the distance between baselines.
  int Ascent(int pixelSize) const;
  int Descent(int pixelSize) const;
  int LineSkip(int pixelSize) const;
  int Measure(std::string_view utf8, int pixelSize) const;
  Impl& GetImpl() const { return *impl; }

 private:
  std::unique_ptr<Impl> impl;
};

using FontPtr = std::shared_ptr<const Font>;

FontPtr LoadFont(const std::string& fullPath, std::string& error);
// The game's own fonts (assets/fonts/DejaVuSans.ttf and its bold cut), through the asset store; null
// (with one error line) when they cannot be read.
FontPtr DefaultFont(bool bold);

enum class TextAnchor { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

// A stretch of text in one style. `tag` is handed through to the pieces (links use it).
struct TextRun {
  std::string text;
  FontPtr font;
  int pixelSize = 16;
  Color color;
  bool underline = false;
  int tag = -1;
};

struct TextBox {
  float width = 0, height = 0;  // pixels
  TextAnchor anchor = TextAnchor::TopLeft;
  bool wrap = true;             // break lines at spaces to fit the width
  float lineSpacing = 1;        // times the largest line skip of each line
};

// One drawn piece: consecutive text of one run on one line. Positions are pixels from the box's top
// left corner; `baseline` is the piece's baseline y.
struct TextPiece {
  std::string text;
  FontPtr font;
  int pixelSize = 16;
  Color color;
  bool underline = false;
  int tag = -1;
  float x = 0, y = 0, w = 0, h = 0;
  float baseline = 0;
};

struct TextLayout {
  std::vector<TextPiece> pieces;
  float width = 0, height = 0;  // of the text itself
};

TextLayout LayoutText(const std::vector<TextRun>& runs, const TextBox& box);

}  // namespace engine
