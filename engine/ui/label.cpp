/*
 * Lays out a label's text for drawing and for finding links under a point. DrawUi and
 * CurrentLayout, which LinkAt uses, both go through LayoutFor, so they share one cached layout.
 * The cache is checked by comparing the inputs on each call, so the public fields can be changed
 * without any notice. The returned reference points into that cache, and a later call with other
 * inputs overwrites what it shows.
 */
#include "engine/ui/label.h"

#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/scene/type_registry.h"
#include "engine/ui/rect_transform.h"

namespace engine {

std::string Label::PlainText() const {
  if (!richText) return text;
  return engine::PlainText(ParseRichText(text));
}

const TextLayout& Label::LayoutFor(const ScreenRect& rect, float pixelsPerUnit) const {
  Cache& c = cache;
  // Every input that shapes the layout must be compared here and stored below, or a change to it
  // would leave the old layout on screen. The tint is absent because it is applied only at
  // drawing.
  bool same = c.text == text && c.width == rect.w && c.height == rect.h && c.pixelsPerUnit == pixelsPerUnit &&
              c.fontSize == fontSize && c.lineSpacing == lineSpacing && c.bold == bold && c.wrap == wrap &&
              c.richText == richText && c.alignment == alignment && c.color == color && c.font == font.get() &&
              c.boldFont == boldFont.get();
  if (same) return c.layout;
  // Parsing depends only on the text and the mode, so a resize reuses the spans. The width of -1
  // marks a cache never filled: an empty label with richText off would otherwise match the
  // defaults.
  if (c.text != text || c.richText != richText || c.width < 0) {
    if (richText) {
      c.parsed = ParseRichText(text);
    } else {
      // Plain text becomes a single span without overrides, so the loop below serves both modes.
      c.parsed = {};
      c.parsed.spans.push_back({text, std::nullopt, 1, std::nullopt, false, false, -1});
    }
  }
  c.text = text;
  c.width = rect.w;
  c.height = rect.h;
  c.pixelsPerUnit = pixelsPerUnit;
  c.fontSize = fontSize;
  c.lineSpacing = lineSpacing;
  c.bold = bold;
  c.wrap = wrap;
  c.richText = richText;
  c.alignment = alignment;
  c.color = color;
  c.font = font.get();
  c.boldFont = boldFont.get();

  FontPtr regular = font ? font : DefaultFont(false);
  FontPtr strong = boldFont ? boldFont : DefaultFont(true);
  std::vector<TextRun> runs;
  for (const RichSpan& span : c.parsed.spans) {
    TextRun run;
    run.text = span.text;
    run.font = (bold || span.bold) ? strong : regular;
    float size = span.size.value_or(fontSize) * span.sizeScale * pixelsPerUnit;
    // At least one pixel, even when the scale is close to zero. Font size 36 with a span scale of
    // 0.5 at 2 pixels per unit gives 36.
    run.pixelSize = std::max(1, static_cast<int>(std::lround(size)));
    // A span's colour replaces the label's, but its alpha is multiplied by the label's, so
    // coloured words fade with the rest: 0.5 x 0.5 gives 0.25.
    run.color = span.color ? Color{span.color->r, span.color->g, span.color->b, span.color->a * color.a} : color;
    run.underline = span.underline;
    // The tag carries the link's index through the layout, and LinkAt uses it to find the id in
    // the parsed links.
    run.tag = span.link;
    runs.push_back(std::move(run));
  }
  TextBox box;
  box.width = rect.w;
  box.height = rect.h;
  box.anchor = alignment;
  box.wrap = wrap;
  box.lineSpacing = lineSpacing;
  c.layout = LayoutText(runs, box);
  return c.layout;
}

const TextLayout& Label::CurrentLayout(ScreenRect* rectOut) const {
  // Outside any canvas there is no rectangle, and an empty one at the origin is used.
  ScreenRect rect = ScreenRectOf(Object()).value_or(ScreenRect{});
  if (rectOut) *rectOut = rect;
  // The vertical scale includes the canvas's, which turns reference units into pixels. A mirrored
  // object has a negative scale, so the sign is dropped.
  return LayoutFor(rect, std::fabs(GetTransform().LossyScale().y));
}

std::optional<std::string> Label::LinkAt(Vec2 p) const {
  ScreenRect rect;
  const TextLayout& layout = CurrentLayout(&rect);
  // The same whole-pixel origin as drawing, so the hit area is where the text shows.
  Vec2 local{p.x - std::round(rect.x), p.y - std::round(rect.y)};
  for (const TextPiece& piece : layout.pieces) {
    if (piece.tag < 0 || piece.tag >= static_cast<int>(cache.parsed.links.size())) continue;
    // The right and bottom edges are excluded, so a point on the border of two touching pieces
    // belongs to one only.
    if (local.x >= piece.x && local.x < piece.x + piece.w && local.y >= piece.y && local.y < piece.y + piece.h)
      return cache.parsed.links[static_cast<std::size_t>(piece.tag)];
  }
  return std::nullopt;
}

void Label::DrawUi(Canvas& canvas, const ScreenRect& rect, float /*rotation*/) {
  if (text.empty()) return;
  const TextLayout& layout = LayoutFor(rect, std::fabs(GetTransform().LossyScale().y));
  canvas.DrawText(layout, {rect.x, rect.y}, Tint());
}

void Label::Reflect(TypeBuilder<Label>& t) {
  t.Inherit<Graphic>()
      .Field("text", &Label::text)
      .Field("fontSize", &Label::fontSize)
      .Field("bold", &Label::bold)
      .Field("alignment", &Label::alignment)
      .Field("wrap", &Label::wrap)
      .Field("richText", &Label::richText)
      .Field("lineSpacing", &Label::lineSpacing)
      .Field("font", &Label::font)
      .Field("boldFont", &Label::boldFont)
      .Method("SetText", &Label::SetText);
}

PUTAWAY_REGISTER_COMPONENT(Label)

}  // namespace engine
