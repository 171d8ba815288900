// A text label of the screen-space layer, with the rich-text subset of rich_text.h. Sizes are in
// reference units; the text is laid out at the pixel size it has on screen, so it stays crisp.
#pragma once

#include <optional>
#include <utility>
#include <string>

#include "engine/render/text.h"
#include "engine/scene/field_codec.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rich_text.h"

namespace engine {

template <class T>
class TypeBuilder;

template <>
struct EnumNames<TextAnchor> {
  static constexpr std::pair<const char*, TextAnchor> names[] = {
      {"TopLeft", TextAnchor::TopLeft},       {"Top", TextAnchor::Top},       {"TopRight", TextAnchor::TopRight},
      {"Left", TextAnchor::Left},             {"Center", TextAnchor::Center}, {"Right", TextAnchor::Right},
      {"BottomLeft", TextAnchor::BottomLeft}, {"Bottom", TextAnchor::Bottom}, {"BottomRight", TextAnchor::BottomRight},
  };
};

class Label : public Graphic {
 public:
  std::string text;
  float fontSize = 36;                       // reference units
  bool bold = false;
  TextAnchor alignment = TextAnchor::TopLeft;
  bool wrap = true;
  bool richText = true;                      // false: tags are shown as typed
  float lineSpacing = 1;
  FontPtr font;                              // none: the game's DejaVu Sans
  FontPtr boldFont;                          // none: DejaVu Sans Bold

  const std::string& Text() const { return text; }
  void SetText(const std::string& value) { text = value; }
  // The text as a reader sees it (tags removed).
  std::string PlainText() const;

  // The id of the link under `screenPoint` (pixels from the top left), or none.
  std::optional<std::string> LinkAt(Vec2 screenPoint) const;
  // The layout of the text in its rectangle as it is drawn now; `rect` receives the rectangle.
  const TextLayout& CurrentLayout(ScreenRect* rect = nullptr) const;

  void DrawUi(Canvas& canvas, const ScreenRect& rect, float rotation) override;
  static void Reflect(TypeBuilder<Label>& t);

 private:
  const TextLayout& LayoutFor(const ScreenRect& rect, float pixelsPerUnit) const;

  struct Cache {
    std::string text;
    float width = -1, height = -1, pixelsPerUnit = 0, fontSize = 0, lineSpacing = 0;
    bool bold = false, wrap = false, richText = false;
    TextAnchor alignment = TextAnchor::TopLeft;
    Color color;
    const Font* font = nullptr;
    const Font* boldFont = nullptr;
    RichText parsed;
    TextLayout layout;
  };
  mutable Cache cache;
};

}  // namespace engine
