// The rich-text subset of labels. Tags:
//   <b>…</b>                   bold
//   <u>…</u>                   underline
//   <color=#rrggbb>…</color>   colour (also #rrggbbaa, a quoted value, or a name: white, black, red,
//                              green, blue, yellow, orange, grey)
//   <size=40>…</size>          size in reference units (<size=150%> relative to the enclosing size)
//   <link="id">…</link>        a link; Label::LinkAt returns "id" for a point on its text
//   <br>                       a line break (as is "\n")
// Anything that is not one of these tags, and a closing tag with nothing open, stays as literal text,
// so a stray "<" in a sentence shows as typed. Tags left open run to the end of the text.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

struct RichSpan {
  std::string text;
  std::optional<Color> color;  // none: the label's colour
  float sizeScale = 1;         // times the label's size (percent sizes)
  std::optional<float> size;   // an absolute size, in reference units (then sizeScale applies on top)
  bool bold = false;
  bool underline = false;
  int link = -1;               // index into RichText::links
};

struct RichText {
  std::vector<RichSpan> spans;
  std::vector<std::string> links;
};

RichText ParseRichText(std::string_view source);
// The text without its tags, as a reader sees it.
std::string PlainText(const RichText& text);

}  // namespace engine
