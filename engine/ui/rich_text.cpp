/*
 * Turns tagged label text into a flat list of spans, each holding the style in force over its
 * characters. The parser reads the source once, gathers characters in a buffer and cuts it into a
 * span when a style tag takes effect. Colours, sizes and links have a stack each, bold and
 * underline a depth counter, so a closing tag undoes the latest opening of its own kind even when
 * tags overlap. A value the helpers cannot read leaves the whole tag as text.
 */
#include "engine/ui/rich_text.h"

#include <cctype>
#include <cstdlib>

namespace engine {
namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string_view Unquote(std::string_view v) {
  if (v.size() >= 2 && ((v.front() == '"' && v.back() == '"') || (v.front() == '\'' && v.back() == '\'')))
    return v.substr(1, v.size() - 2);
  return v;
}

std::optional<Color> ParseColor(std::string_view v) {
  std::string s = Lower(Unquote(v));
  struct Named {
    const char* name;
    Color color;
  };
  static const Named kNames[] = {
      {"white", {1, 1, 1, 1}},       {"black", {0, 0, 0, 1}},         {"red", {1, 0, 0, 1}},
      {"green", {0, 0.5f, 0, 1}},    {"blue", {0, 0, 1, 1}},          {"yellow", {1, 0.92f, 0.016f, 1}},
      {"orange", {1, 0.5f, 0, 1}},   {"grey", {0.5f, 0.5f, 0.5f, 1}}, {"gray", {0.5f, 0.5f, 0.5f, 1}},
  };
  for (const Named& n : kNames)
    if (s == n.name) return n.color;
  // A hash and six or eight digits; other lengths, an empty value included, are no colour.
  if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return std::nullopt;
  float parts[4] = {1, 1, 1, 1};
  for (std::size_t i = 1; i < s.size(); i += 2) {
    auto hex = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : -1; };
    int hi = hex(s[i]), lo = hex(s[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    // i runs over 1, 3, 5, 7, so i / 2 picks channel 0 to 3: #ff8000 gives 1, 128/255 and 0, and
    // alpha keeps its preset 1.
    parts[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  return Color{parts[0], parts[1], parts[2], parts[3]};
}

struct SizeSpec {
  std::optional<float> size;
  float scale = 1;
};

std::optional<SizeSpec> ParseSize(std::string_view v, const SizeSpec& current) {
  std::string s(Unquote(v));
  if (s.empty()) return std::nullopt;
  bool percent = s.back() == '%';
  if (percent) s.pop_back();
  char* end = nullptr;
  float value = std::strtof(s.c_str(), &end);
  // Trailing characters refuse the value, and the negated test turns away NaN as well as zero and
  // negatives.
  if (end == s.c_str() || *end != '\0' || !(value > 0) || value > 10000) return std::nullopt;
  // Percentages multiply through nesting and keep the absolute size: 150% inside 40 gives size 40
  // with scale 1.5, and 50% inside that gives 0.75. An absolute size starts again at scale 1.
  if (percent) return SizeSpec{current.size, current.scale * value / 100.0f};
  return SizeSpec{value, 1};
}

}  // namespace

RichText ParseRichText(std::string_view src) {
  RichText out;
  std::vector<Color> colors;
  std::vector<SizeSpec> sizes;
  std::vector<int> links;
  int bold = 0, underline = 0;
  std::string pending;

  // Ends the current run with the style as it stands, so it must be called before a stack or
  // counter changes. An empty run adds no span.
  auto flush = [&] {
    if (pending.empty()) return;
    RichSpan span;
    span.text = std::move(pending);
    pending.clear();
    if (!colors.empty()) span.color = colors.back();
    if (!sizes.empty()) {
      span.size = sizes.back().size;
      span.sizeScale = sizes.back().scale;
    }
    span.bold = bold > 0;
    span.underline = underline > 0;
    span.link = links.empty() ? -1 : links.back();
    out.spans.push_back(std::move(span));
  };

  std::size_t i = 0;
  while (i < src.size()) {
    if (src[i] != '<') {
      pending += src[i++];
      continue;
    }
    std::size_t close = src.find('>', i + 1);
    if (close == std::string_view::npos) {
      pending += src.substr(i);
      break;
    }
    std::string_view tag = src.substr(i + 1, close - i - 1);
    bool closing = !tag.empty() && tag[0] == '/';
    if (closing) tag.remove_prefix(1);
    std::string_view name = tag, value;
    if (auto eq = tag.find('='); eq != std::string_view::npos) {
      name = tag.substr(0, eq);
      value = tag.substr(eq + 1);
    }
    std::string key = Lower(name);
    bool handled = false;
    // Style changes take effect between characters, so what came before keeps the old style.
    if (!closing) {
      if (key == "b" && value.empty()) {
        flush(), ++bold, handled = true;
      } else if (key == "u" && value.empty()) {
        flush(), ++underline, handled = true;
      } else if (key == "br" && value.empty()) {
        pending += '\n', handled = true;
      } else if (key == "color") {
        if (auto c = ParseColor(value)) flush(), colors.push_back(*c), handled = true;
      } else if (key == "size") {
        SizeSpec current = sizes.empty() ? SizeSpec{} : sizes.back();
        if (auto s = ParseSize(value, current)) flush(), sizes.push_back(*s), handled = true;
      } else if (key == "link") {
        std::string id(Unquote(value));
        if (!id.empty()) {
          flush();
          // Each link tag adds its own entry, so two links with the same id keep separate indices.
          out.links.push_back(id);
          links.push_back(static_cast<int>(out.links.size()) - 1);
          handled = true;
        }
      }
    } else if (value.empty()) {
      if (key == "b" && bold > 0) flush(), --bold, handled = true;
      else if (key == "u" && underline > 0) flush(), --underline, handled = true;
      else if (key == "color" && !colors.empty()) flush(), colors.pop_back(), handled = true;
      else if (key == "size" && !sizes.empty()) flush(), sizes.pop_back(), handled = true;
      else if (key == "link" && !links.empty()) flush(), links.pop_back(), handled = true;
    }
    if (handled) {
      i = close + 1;
    } else {
      // Just the bracket becomes text and scanning resumes right after it: a stray bracket pairs
      // with the end of the next real tag, and skipping to that end would swallow the tag.
      pending += '<';
      ++i;
    }
  }
  // The stacks still hold tags left open, so the last run gets their style.
  flush();
  return out;
}

std::string PlainText(const RichText& text) {
  std::string out;
  for (const RichSpan& s : text.spans) out += s.text;
  return out;
}

}  // namespace engine
