#include "engine/render/sprite_header.h"

#include <charconv>
#include <cmath>
#include <string>
#include <tuple>
#include <utility>

namespace engine {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Skips what may stand before the root element: a byte-order mark, white space, the XML declaration and
// other processing instructions, comments and a document type without an internal subset. Returns the
// position of the root element's '<', or npos when the prologue is of another kind.
std::size_t RootElement(std::string_view s) {
  std::size_t i = 0;
  if (s.substr(0, 3) == "\xEF\xBB\xBF") i = 3;
  while (i < s.size()) {
    if (IsSpace(s[i])) {
      ++i;
      continue;
    }
    if (s[i] != '<') return std::string_view::npos;
    std::string_view rest = s.substr(i);
    std::size_t end = std::string_view::npos;
    if (rest.substr(0, 2) == "<?") {
      end = rest.find("?>");
      if (end != std::string_view::npos) end += 2;
    } else if (rest.substr(0, 4) == "<!--") {
      end = rest.find("-->");
      if (end != std::string_view::npos) end += 3;
    } else if (rest.substr(0, 9) == "<!DOCTYPE") {
      end = rest.find('>');
      if (end != std::string_view::npos && rest.substr(0, end).find('[') != std::string_view::npos)
        return std::string_view::npos;  // an internal subset could define entities used in the sizes
      if (end != std::string_view::npos) end += 1;
    } else {
      return i;
    }
    if (end == std::string_view::npos) return std::string_view::npos;
    i += end;
  }
  return std::string_view::npos;
}

struct Attributes {
  std::string_view width, height, viewBox;
  bool hasWidth = false, hasHeight = false, hasViewBox = false;
};

// The attributes of the start tag `tag` (what follows "<svg" up to its '>'); nullopt when the tag is
// not a plain list of name="value" pairs, so a size is never read off a tag misunderstood.
std::optional<Attributes> ReadAttributes(std::string_view tag) {
  Attributes a;
  std::size_t i = 0;
  for (;;) {
    while (i < tag.size() && IsSpace(tag[i])) ++i;
    if (i >= tag.size()) return a;
    std::size_t nameStart = i;
    while (i < tag.size() && !IsSpace(tag[i]) && tag[i] != '=') ++i;
    std::string_view name = tag.substr(nameStart, i - nameStart);
    while (i < tag.size() && IsSpace(tag[i])) ++i;
    if (i >= tag.size() || tag[i] != '=') return std::nullopt;
    ++i;
    while (i < tag.size() && IsSpace(tag[i])) ++i;
    if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\'')) return std::nullopt;
    char quote = tag[i++];
    std::size_t close = tag.find(quote, i);
    if (close == std::string_view::npos) return std::nullopt;
    std::string_view value = tag.substr(i, close - i);
    if (name == "width") a.width = value, a.hasWidth = true;
    if (name == "height") a.height = value, a.hasHeight = true;
    if (name == "viewBox") a.viewBox = value, a.hasViewBox = true;
    i = close + 1;
  }
}

// A length in user units or pixels ("160", "160.5", "160px"); nullopt for any other form.
std::optional<float> Length(std::string_view v) {
  if (v.size() > 2 && v.substr(v.size() - 2) == "px") v.remove_suffix(2);
  double value = 0;
  auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), value);
  if (ec != std::errc() || end != v.data() + v.size() || v.empty()) return std::nullopt;
  return static_cast<float>(value);
}

// The viewBox's width and height ("min-x min-y width height", separated by spaces or commas).
std::optional<std::pair<float, float>> ViewBoxSize(std::string_view v) {
  float numbers[4];
  std::size_t i = 0;
  for (float& n : numbers) {
    while (i < v.size() && (IsSpace(v[i]) || v[i] == ',')) ++i;
    std::size_t start = i;
    while (i < v.size() && !IsSpace(v[i]) && v[i] != ',') ++i;
    std::string_view piece = v.substr(start, i - start);
    std::optional<float> number = Length(piece);
    if (!number || piece.find("px") != std::string_view::npos) return std::nullopt;
    n = *number;
  }
  while (i < v.size() && IsSpace(v[i])) ++i;
  if (i != v.size()) return std::nullopt;
  return std::pair{numbers[2], numbers[3]};
}

}  // namespace

std::optional<PixelSize> SvgNaturalSize(std::string_view bytes) {
  std::size_t at = RootElement(bytes);
  if (at == std::string_view::npos) return std::nullopt;
  std::string_view rest = bytes.substr(at);
  if (rest.size() < 5 || rest.substr(0, 4) != "<svg" || !(IsSpace(rest[4]) || rest[4] == '>' || rest[4] == '/'))
    return std::nullopt;
  // The start tag ends at the first '>' outside a quoted value.
  std::size_t end = 4;
  char quote = 0;
  for (; end < rest.size(); ++end) {
    char c = rest[end];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '>') {
      break;
    }
  }
  if (end >= rest.size()) return std::nullopt;
  std::string_view tag = rest.substr(4, end - 4);
  if (!tag.empty() && tag.back() == '/') tag.remove_suffix(1);

  std::optional<Attributes> a = ReadAttributes(tag);
  if (!a) return std::nullopt;
  // A size given as 0 counts as none, and the viewBox's stands in for a missing one (as the rasteriser
  // does); without either the size would come from the drawing's bounds, which only rasterising knows.
  float width = 0, height = 0;
  for (auto [has, value, out] : {std::tuple{a->hasWidth, a->width, &width}, std::tuple{a->hasHeight, a->height, &height}}) {
    if (!has) continue;
    std::optional<float> length = Length(value);
    if (!length || *length < 0) return std::nullopt;
    *out = *length;
  }
  if (width == 0 || height == 0) {
    std::optional<std::pair<float, float>> box = a->hasViewBox ? ViewBoxSize(a->viewBox) : std::nullopt;
    if (!box || box->first <= 0 || box->second <= 0) return std::nullopt;
    if (width == 0) width = box->first;
    if (height == 0) height = box->second;
  }
  PixelSize size{static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height))};
  if (size.width <= 0 || size.height <= 0 || size.width > 1 << 15 || size.height > 1 << 15) return std::nullopt;
  return size;
}

}  // namespace engine
