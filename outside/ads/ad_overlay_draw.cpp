// The ad layer's pictures: a full-screen ad is an opaque screen with a coloured "creative", its kind,
// advertiser and placement, the countdown, a progress bar and the close control; a banner is a strip of
// its size at its edge. Text is drawn with a small built-in pixel font made of rectangles, so the ads
// need no font file and look the same headless and in a window.
#include "outside/ads/ad_overlay_draw.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <string>

namespace outside {
namespace {

using engine::Canvas;
using engine::Color;
using engine::ScreenRect;

// One character and its seven rows, top to bottom. DrawText reads columns 0 to 4 of each row
// without a length check, so a new glyph needs five characters in every row.
struct Glyph {
  char c;
  std::array<const char*, 7> rows;
};

// 5 x 7 glyphs; '#' is a lit cell.
constexpr Glyph kFont[] = {
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'B', {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}},
    {'C', {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}},
    {'D', {"###..", "#..#.", "#...#", "#...#", "#...#", "#..#.", "###.."}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'F', {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}},
    {'G', {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"}},
    {'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'I', {".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'J', {"..###", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##.."}},
    {'K', {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
    {'N', {"#...#", "#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#"}},
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
    {'Q', {".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
    {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'V', {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
    {'W', {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "#.#.#", ".#.#."}},
    {'X', {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"}},
    {'Y', {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."}},
    {'Z', {"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"}},
    {'0', {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."}},
    {'1', {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}},
    {'3', {"#####", "...#.", "..#..", "...#.", "....#", "#...#", ".###."}},
    {'4', {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."}},
    {'5', {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."}},
    {'6', {"..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###."}},
    {'7', {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."}},
    {'8', {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."}},
    {'9', {".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##.."}},
    {':', {".....", ".##..", ".##..", ".....", ".##..", ".##..", "....."}},
    {'-', {".....", ".....", ".....", "#####", ".....", ".....", "....."}},
    {'.', {".....", ".....", ".....", ".....", ".....", ".##..", ".##.."}},
    {',', {".....", ".....", ".....", ".....", ".##..", "..#..", ".#..."}},
    {'/', {".....", "....#", "...#.", "..#..", ".#...", "#....", "....."}},
    {'(', {"...#.", "..#..", ".#...", ".#...", ".#...", "..#..", "...#."}},
    {')', {".#...", "..#..", "...#.", "...#.", "...#.", "..#..", ".#..."}},
    {'_', {".....", ".....", ".....", ".....", ".....", ".....", "#####"}},
    {'?', {".###.", "#...#", "....#", "...#.", "..#..", ".....", "..#.."}},
};

// A linear search by exact character. The table holds capitals only, so the caller must upper-case
// first; null means the character has no picture.
const Glyph* Find(char c) {
  for (const Glyph& g : kFont)
    if (g.c == c) return &g;
  return nullptr;
}

// A character takes six cells, five for the glyph and one for the gap, and the gap after the last
// one is not counted: "AD" at cell 2 is (12 - 1) * 2 = 22 pixels wide. Without the test, empty
// text would come out at minus one cell.
float TextWidth(const std::string& text, float cell) { return text.empty() ? 0 : (6.0f * text.size() - 1) * cell; }

// Draws `text` upper-cased with its top-left corner at (x, y); `cell` is the size of one font cell.
void DrawText(Canvas& canvas, const std::string& text, float x, float y, float cell, Color color) {
  // Whole-pixel cells give every lit square the same size, and the minimum of 1 keeps text from
  // vanishing on a tiny screen. A cell of 3.6 is drawn as 4.
  cell = std::max(1.0f, std::round(cell));
  for (char raw : text) {
    // std::toupper is undefined for negative values other than EOF, which a plain char can hold
    // for bytes above 127, hence the cast to unsigned char first.
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(raw)));
    if (c != ' ') {
      const Glyph* g = Find(c);
      // A character without a glyph shows as '?'. That entry has to stay in the table, because g
      // is dereferenced without another check.
      if (!g) g = Find('?');
      for (int row = 0; row < 7; ++row)
        for (int col = 0; col < 5; ++col)
          if (g->rows[row][col] == '#') canvas.FillRect({x + col * cell, y + row * cell, cell, cell}, color);
    }
    // A space also gets here, so it draws nothing but still advances by a full character.
    x += 6 * cell;
  }
}

// Rounds the cell exactly as DrawText does before measuring, so the measured width is the drawn
// one. With a cell of 1.6 both use 2, and "AD", 22 pixels wide, starts 11 pixels left of centreX.
void DrawCentred(Canvas& canvas, const std::string& text, float centreX, float y, float cell, Color color) {
  cell = std::max(1.0f, std::round(cell));
  DrawText(canvas, text, centreX - TextWidth(text, cell) * 0.5f, y, cell, color);
}

Color CreativeColour(FullScreenKind kind) {
  switch (kind) {
    case FullScreenKind::Interstitial: return {0.16f, 0.42f, 0.78f, 1};
    case FullScreenKind::RewardedVideo: return {0.52f, 0.26f, 0.70f, 1};
    case FullScreenKind::AppOpen: return {0.10f, 0.55f, 0.50f, 1};
    case FullScreenKind::AdvertiserPage: return {0.86f, 0.86f, 0.84f, 1};
  }
  // Reached only by a value outside the enumerators; a new kind without its own case would be
  // drawn in this grey.
  return {0.5f, 0.5f, 0.5f, 1};
}

void DrawCloseControl(Canvas& canvas, const ScreenRect& r, float u) {
  const Color ink{1, 1, 1, 1};
  canvas.FillRect(r, {0.05f, 0.05f, 0.06f, 0.85f});
  canvas.OutlineRect(r, ink, std::max(1.0f, std::round(u)));
  // The cross, as two diagonals of small squares.
  const float inset = r.w * 0.28f, span = r.w - 2 * inset, dot = std::max(2.0f, std::round(u * 2.5f));
  // Squares are placed about half a square apart so that they overlap into a solid line. For a
  // control 72 pixels wide and u = 2, the span is 31.68 and dot is 5, giving 12 steps of 2.64
  // pixels. The minimum of 4 also keeps the division below away from zero.
  const int steps = std::max(4, static_cast<int>(span / (dot * 0.5f)));
  for (int i = 0; i <= steps; ++i) {
    const float t = span * static_cast<float>(i) / static_cast<float>(steps);
    // Subtracting dot / 2 centres each square on the diagonal. Both axes use the inset taken from
    // r.w, so the cross is centred only in a square control, which is what Layout supplies.
    canvas.FillRect({r.x + inset + t - dot / 2, r.y + inset + t - dot / 2, dot, dot}, ink);
    // The mirror image: x runs leftwards from the right inset while y runs down as before.
    canvas.FillRect({r.x + r.w - inset - t - dot / 2, r.y + inset + t - dot / 2, dot, dot}, ink);
  }
}

void DrawFullScreen(const AdOverlayLayout::FullScreen& f, float u, Canvas& canvas) {
  const ScreenRect& a = f.area;
  const bool page = f.kind == FullScreenKind::AdvertiserPage;
  // The advertiser page has a light panel and needs dark text; the other kinds have coloured
  // panels and use white. The countdown lies outside the panel on the dark backdrop, so it is
  // white for every kind.
  const Color text = page ? Color{0.1f, 0.1f, 0.12f, 1} : Color{1, 1, 1, 1};
  canvas.FillRect(a, {0.07f, 0.08f, 0.10f, 1});
  // The creative: a panel in the middle, in the kind's colour.
  const ScreenRect creative{a.x + a.w * 0.15f, a.y + a.h * 0.18f, a.w * 0.70f, a.h * 0.60f};
  canvas.FillRect(creative, CreativeColour(f.kind));
  canvas.OutlineRect(creative, {1, 1, 1, 0.6f}, std::max(1.0f, std::round(u)));
  const float cx = creative.x + creative.w * 0.5f;
  // Text positions follow from the panel. On a 1280 x 720 screen with u = 2 the panel starts at y
  // = 129.6 and is 432 high, so the title is at 224.64, the advertiser at 284.64 and the placement
  // at 320.64.
  float y = creative.y + creative.h * 0.22f;
  DrawCentred(canvas, f.title, cx, y, 3.0f * u, text);
  y += 30 * u;
  if (!f.advertiser.empty()) DrawCentred(canvas, f.advertiser, cx, y, 1.6f * u, text);
  // Advances even when there was no advertiser, so the placement line keeps its place.
  y += 18 * u;
  if (!f.placement.empty()) DrawCentred(canvas, f.placement, cx, y, 1.6f * u, text);
  // The countdown at the top left, the progress along the bottom edge.
  DrawText(canvas, f.countdown, a.x + 12 * u, a.y + 16 * u, 1.8f * u, {1, 1, 1, 1});
  const float barH = std::max(2.0f, std::round(4 * u));
  canvas.FillRect({a.x, a.y + a.h - barH, a.w, barH}, {1, 1, 1, 0.25f});
  // Drawn over the faint full-width track. Layout clamps progress to 0..1, so the bar stays within
  // the area: 0.25 of 1280 pixels is 320.
  canvas.FillRect({a.x, a.y + a.h - barH, a.w * f.progress, barH}, {1.0f, 0.78f, 0.20f, 1});
  // Press tests the same flag and rectangle, so the control responds exactly when it is drawn.
  // Drawing it last keeps it on top of the rest of the ad.
  if (f.closeVisible) DrawCloseControl(canvas, f.closeControl, u);
}

void DrawBanner(const AdOverlayLayout::Banner& b, float u, Canvas& canvas) {
  canvas.FillRect(b.area, {0.98f, 0.96f, 0.90f, 1});
  canvas.OutlineRect(b.area, {0.25f, 0.25f, 0.30f, 1}, std::max(1.0f, std::round(u)));
  // The small "ad" mark every banner carries in its corner.
  const float mark = 10 * u;
  canvas.FillRect({b.area.x, b.area.y, mark * 1.6f, mark}, {0.95f, 0.70f, 0.10f, 1});
  // With u = 2 the mark is 20 pixels high and 32 wide; its cell of 20 / 9 = 2.22 is rounded to 2
  // by DrawText.
  DrawText(canvas, "AD", b.area.x + mark * 0.25f, b.area.y + mark * 0.15f, std::max(1.0f, mark / 9), {0, 0, 0, 1});
  // The cap of a twelfth of the height leaves room for the seven glyph rows in a very low strip.
  // It takes effect only below 19.2 * u; a strip 100 pixels high with u = 2 keeps 3.2.
  const float cell = std::min(1.6f * u, b.area.h / 12);
  // Seven rows of the rounded cell are the real text height. A cell of 3.2 becomes 3, so the text
  // is 21 pixels high and starts 39.5 below the top of a strip 100 high.
  DrawCentred(canvas, b.label, b.area.x + b.area.w * 0.5f, b.area.y + (b.area.h - 7 * std::round(cell)) * 0.5f, cell,
              {0.15f, 0.15f, 0.20f, 1});
}

}  // namespace

// Draws at most one ad, the full-screen one taking precedence, and leaves the canvas untouched
// when the layout has neither. It has to run after the game's own drawing to end up on top.
void DrawAdOverlay(const AdOverlayLayout& layout, Canvas& canvas) {
  if (layout.fullScreen) DrawFullScreen(*layout.fullScreen, layout.unit, canvas);
  else if (layout.banner) DrawBanner(*layout.banner, layout.unit, canvas);
}

}  // namespace outside
