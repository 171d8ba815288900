/*
 * Loads fonts, breaks styled runs of text into positioned pieces and draws those pieces from
 * cached textures. A font keeps its file's bytes in memory and opens a sized face the first time a
 * size is asked for; measuring, layout and drawing all go through that one lookup. LayoutText only
 * computes positions and touches no renderer, so its result can be drawn repeatedly by
 * Canvas::DrawText, which rasterises a string on first use. Font sizes and textures are cached in
 * plain maps without locks, so calls sharing a font or a canvas must not overlap.
 */
#include "engine/render/text.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>

#include "engine/core/log.h"
#include "engine/render/canvas.h"
#include "engine/render/sdl_detail.h"
#include "engine/scene/assets.h"

namespace engine {

// Every open face reads from `bytes`, so the vector must not change once a size is open. The
// destructor's body closes the faces before the members are destroyed, while the bytes still
// exist.
struct Font::Impl {
  std::string path;
  std::vector<unsigned char> bytes;  // SDL_ttf reads glyphs from here for every open size
  std::uint64_t id = 0;
  mutable std::map<int, TTF_Font*> sizes;
  ~Impl() {
    for (auto& [px, font] : sizes) TTF_CloseFont(font);
  }
  TTF_Font* At(int pixelSize) const;
};

namespace {

std::atomic<std::uint64_t> gNextFontId{1};
// At and DrawText both clamp to this limit, so a texture's key names the size that was really
// opened.
constexpr int kMaxPixelSize = 512;
constexpr std::size_t kMaxTextTextures = 2048;

// Can be called before any font work: it starts the library at most once and tries again on the
// next call after a failure.
bool EnsureTtf() {
  if (TTF_WasInit()) return true;
  if (TTF_Init() != 0) {
    Log::Error(std::string("cannot start the font library: ") + TTF_GetError());
    return false;
  }
  return true;
}

// Its constructor runs during static initialisation, so the asset store can load fonts by path
// without a set-up call.
struct FontLoaderRegistrar {
  FontLoaderRegistrar() {
    AssetStore::Instance().RegisterLoader<const Font>(
        [](const std::string& full, std::string& error) { return LoadFont(full, error); });
  }
} gFontLoaderRegistrar;

}  // namespace

// Returns the face for a size, clamped to 1..512, or null. The map owns the face, so callers must
// not close it.
TTF_Font* Font::Impl::At(int pixelSize) const {
  int px = std::clamp(pixelSize, 1, kMaxPixelSize);
  if (auto it = sizes.find(px); it != sizes.end()) return it->second;
  if (!EnsureTtf()) return nullptr;
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  // The 1 hands the stream to SDL_ttf, which closes it with the font or when opening fails. A
  // failure is not stored, so the next call for that size tries again.
  TTF_Font* font = TTF_OpenFontRW(rw, 1, px);
  if (!font) return nullptr;
  TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
  sizes[px] = font;
  return font;
}

Font::Font(std::unique_ptr<Impl> i) : impl(std::move(i)) {}
Font::~Font() = default;
const std::string& Font::Path() const { return impl->path; }

int Font::Ascent(int px) const {
  TTF_Font* f = impl->At(px);
  // Without a face the pixel size stands in for the ascent, so a line keeps a plausible height.
  return f ? TTF_FontAscent(f) : px;
}
int Font::Descent(int px) const {
  TTF_Font* f = impl->At(px);
  // SDL_ttf gives the descent as a negative number below the baseline; layout wants a distance, so
  // -4 becomes 4.
  return f ? -TTF_FontDescent(f) : 0;
}
int Font::LineSkip(int px) const {
  TTF_Font* f = impl->At(px);
  return f ? TTF_FontLineSkip(f) : px;
}
int Font::Measure(std::string_view text, int px) const {
  TTF_Font* f = impl->At(px);
  if (!f || text.empty()) return 0;
  int w = 0, h = 0;
  // A string_view need not end in a zero byte, which the C call requires, hence the copy.
  std::string s(text);
  if (TTF_SizeUTF8(f, s.c_str(), &w, &h) != 0) return 0;
  return w;
}

FontPtr LoadFont(const std::string& fullPath, std::string& error) {
  auto impl = std::make_unique<Font::Impl>();
  impl->path = fullPath;
  // Ids are not reused when a font is destroyed, so a texture cached for an old font cannot be
  // taken for a new one's.
  impl->id = gNextFontId++;
  std::ifstream in(fullPath, std::ios::binary);
  if (!in) {
    error = "cannot open font '" + fullPath + "'";
    return nullptr;
  }
  impl->bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (!EnsureTtf()) {
    error = "the font library is not available";
    return nullptr;
  }
  // Opening one size now turns a damaged file into a load error instead of missing text later. The
  // face stays in the map for later use.
  if (!impl->At(16)) {
    error = "font '" + fullPath + "' cannot be read (" + TTF_GetError() + ")";
    return nullptr;
  }
  return std::make_shared<const Font>(std::move(impl));
}

// Loads each weight once and shares it. A failed load leaves the slot null, so later calls try
// again, but the error is logged only the first time for both weights together.
FontPtr DefaultFont(bool bold) {
  static FontPtr cached[2];
  static bool reported = false;
  FontPtr& slot = cached[bold ? 1 : 0];
  if (slot) return slot;
  const char* name = bold ? "fonts/DejaVuSans-Bold.ttf" : "fonts/DejaVuSans.ttf";
  std::string error;
  slot = AssetStore::Instance().Load<const Font>(name, error);
  if (!slot) {
    // Tests and tools may run before the asset root is set; the build knows where the assets are.
    std::string fallbackError;
    slot = LoadFont(std::string(PUTAWAY_DEFAULT_ASSETS) + "/" + name, fallbackError);
  }
  if (!slot && !reported) {
    reported = true;
    Log::Error("cannot load the default font: " + error);
  }
  return slot;
}

// ---------------------------------------------------------------- layout

namespace {

// `run` indexes the caller's runs, which is how style is found again after the text has been
// split.
struct Fragment {
  int run;
  std::string text;
  bool space;
  float width;
};

struct Line {
  std::vector<Fragment> fragments;
  float width = 0;
};

// Splits every run into words, single spaces and line breaks; words of neighbouring runs that touch
// stay one unbreakable word.
struct Token {
  enum Kind { Word, Space, Break } kind;
  std::vector<Fragment> parts;
  float width = 0;
};

// A run without a font is skipped whole, its line breaks included. `inWord` outlives the loop over
// runs, which is what lets a word continue from one run into the next.
std::vector<Token> Tokenise(const std::vector<TextRun>& runs) {
  std::vector<Token> tokens;
  bool inWord = false;
  for (int r = 0; r < static_cast<int>(runs.size()); ++r) {
    const TextRun& run = runs[static_cast<std::size_t>(r)];
    if (!run.font) continue;
    const std::string& s = run.text;
    std::size_t i = 0;
    while (i < s.size()) {
      char c = s[i];
      if (c == '\n') {
        tokens.push_back({Token::Break, {}, 0});
        inWord = false;
        ++i;
        continue;
      }
      // Each blank is a token of its own, so two spaces stay two; a tab becomes one space.
      if (c == ' ' || c == '\t') {
        float w = static_cast<float>(run.font->Measure(" ", run.pixelSize));
        tokens.push_back({Token::Space, {{r, " ", true, w}}, w});
        inWord = false;
        ++i;
        continue;
      }
      std::size_t end = s.find_first_of(" \t\n", i);
      if (end == std::string::npos) end = s.size();
      std::string word = s.substr(i, end - i);
      float w = static_cast<float>(run.font->Measure(word, run.pixelSize));
      // With runs "un" and "do", the second joins the first's token as another part, so the pair
      // wraps together while each part keeps its own run.
      if (inWord && !tokens.empty() && tokens.back().kind == Token::Word) {
        tokens.back().parts.push_back({r, word, false, w});
        tokens.back().width += w;
      } else {
        tokens.push_back({Token::Word, {{r, word, false, w}}, w});
      }
      inWord = true;
      i = end;
    }
  }
  return tokens;
}

}  // namespace

TextLayout LayoutText(const std::vector<TextRun>& runs, const TextBox& box) {
  TextLayout out;
  // There is always at least one line, so lines.back() is valid even for empty input.
  // `lineFirstRun` grows together with `lines` and names the run that gives an empty line its
  // height.
  std::vector<Line> lines(1);
  std::vector<int> lineFirstRun{runs.empty() ? -1 : 0};
  std::vector<Fragment> pendingSpaces;
  int lastRun = runs.empty() ? -1 : 0;
  for (Token& t : Tokenise(runs)) {
    Line& line = lines.back();
    switch (t.kind) {
      case Token::Break:
        lines.emplace_back();
        lineFirstRun.push_back(lastRun);
        pendingSpaces.clear();
        break;
      // Spaces wait here until a word follows. Those before a break or at the end of the text are
      // dropped, so they do not shift centred or right-aligned lines.
      case Token::Space:
        pendingSpaces.push_back(t.parts.front());
        lastRun = t.parts.front().run;
        break;
      case Token::Word: {
        float spaces = 0;
        for (const Fragment& f : pendingSpaces) spaces += f.width;
        // With 80 used, a space of 5 and a word of 20, a box of 100 wraps because 105 exceeds
        // 100.5; the half pixel absorbs rounding. A word too wide for the box stays whole on its
        // own line and overflows.
        if (box.wrap && !line.fragments.empty() && line.width + spaces + t.width > box.width + 0.5f) {
          lines.emplace_back();
          lineFirstRun.push_back(t.parts.front().run);
          pendingSpaces.clear();
          spaces = 0;
        }
        // Fetched again because emplace_back may have moved the lines, leaving `line` dangling.
        Line& target = lines.back();
        // Spaces at the start of a line are kept only when the author put them there (first line, or
        // after an explicit break), as a typed text would show them.
        for (Fragment& f : pendingSpaces) {
          target.fragments.push_back(f);
          target.width += f.width;
        }
        pendingSpaces.clear();
        for (Fragment& f : t.parts) {
          target.fragments.push_back(f);
          target.width += f.width;
        }
        lastRun = t.parts.back().run;
        break;
      }
    }
  }

  // Vertical metrics per line: the tallest run on it (an empty line takes the run it follows).
  float y = 0;
  struct Placed {
    float top, ascent, height;
  };
  std::vector<Placed> placed;
  for (std::size_t li = 0; li < lines.size(); ++li) {
    float ascent = 0, descent = 0, skip = 0;
    auto take = [&](int r) {
      if (r < 0 || r >= static_cast<int>(runs.size()) || !runs[static_cast<std::size_t>(r)].font) return;
      const TextRun& run = runs[static_cast<std::size_t>(r)];
      ascent = std::max(ascent, static_cast<float>(run.font->Ascent(run.pixelSize)));
      descent = std::max(descent, static_cast<float>(run.font->Descent(run.pixelSize)));
      skip = std::max(skip, static_cast<float>(run.font->LineSkip(run.pixelSize)));
    };
    if (lines[li].fragments.empty()) take(lineFirstRun[li]);
    for (const Fragment& f : lines[li].fragments) take(f.run);
    // Ascent 15, descent 4 and skip 18 at spacing 1.5 give 19 * 1.5 = 28.5.
    float height = std::max(skip, ascent + descent) * box.lineSpacing;
    placed.push_back({y, ascent, height});
    y += height;
  }
  out.height = y;

  // Top anchors keep 0. Text taller than the box gives a negative offset and so sticks out above
  // it.
  float yOffset = 0;
  switch (box.anchor) {
    case TextAnchor::Left: case TextAnchor::Center: case TextAnchor::Right:
      yOffset = (box.height - out.height) * 0.5f;
      break;
    case TextAnchor::BottomLeft: case TextAnchor::Bottom: case TextAnchor::BottomRight:
      yOffset = box.height - out.height;
      break;
    default:
      break;
  }
  out.width = 0;
  for (std::size_t li = 0; li < lines.size(); ++li) {
    const Line& line = lines[li];
    float baseline = yOffset + placed[li].top + placed[li].ascent;
    std::size_t firstPiece = out.pieces.size();
    float x = 0;
    // Consecutive fragments of one run become one piece, so kerning across words is the font's own.
    for (std::size_t i = 0; i < line.fragments.size();) {
      const Fragment& first = line.fragments[i];
      const TextRun& run = runs[static_cast<std::size_t>(first.run)];
      TextPiece piece;
      piece.font = run.font;
      piece.pixelSize = run.pixelSize;
      piece.color = run.color;
      piece.underline = run.underline;
      piece.tag = run.tag;
      piece.x = x;
      std::size_t j = i;
      while (j < line.fragments.size() && line.fragments[j].run == first.run) {
        piece.text += line.fragments[j].text;
        ++j;
      }
      // Measured whole: the font's advances do not add up exactly word by word.
      piece.w = static_cast<float>(run.font->Measure(piece.text, run.pixelSize));
      float ascent = static_cast<float>(run.font->Ascent(run.pixelSize));
      // Runs of different sizes share the baseline: at baseline 20, ascents of 15 and 10 put the
      // tops at 5 and 10.
      piece.y = baseline - ascent;
      piece.h = ascent + static_cast<float>(run.font->Descent(run.pixelSize));
      piece.baseline = baseline;
      x += piece.w;
      out.pieces.push_back(std::move(piece));
      i = j;
    }
    // Uses `x`, the sum of the measured pieces, rather than the line's wrapping width, so
    // alignment matches what is drawn.
    float shift = 0;
    switch (box.anchor) {
      case TextAnchor::Top: case TextAnchor::Center: case TextAnchor::Bottom:
        shift = (box.width - x) * 0.5f;
        break;
      case TextAnchor::TopRight: case TextAnchor::Right: case TextAnchor::BottomRight:
        shift = box.width - x;
        break;
      default:
        break;
    }
    for (std::size_t p = firstPiece; p < out.pieces.size(); ++p) out.pieces[p].x += shift;
    out.width = std::max(out.width, x);
  }
  return out;
}

// ---------------------------------------------------------------- drawing

namespace {
// Clamps before scaling, so a colour outside 0..1 saturates instead of wrapping round; 0.5 gives
// 128.
Uint8 Byte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
}  // namespace

void Canvas::DrawText(const TextLayout& layout, Vec2 origin, Color tint) {
  float ox = std::round(origin.x), oy = std::round(origin.y);
  for (const TextPiece& p : layout.pieces) {
    if (!p.font) continue;
    Color c{p.color.r * tint.r, p.color.g * tint.g, p.color.b * tint.b, p.color.a * tint.a};
    if (c.a <= 0) continue;
    // Pieces of spaces alone need no texture but still get their underline.
    bool blank = p.text.find_first_not_of(' ') == std::string::npos;
    float px = ox + std::round(p.x), py = oy + std::round(p.y);
    if (!blank) {
      int size = std::clamp(p.pixelSize, 1, kMaxPixelSize);
      // Colour is left out of the key: glyphs are rendered white and tinted when drawn, so one
      // texture serves every colour. Font 3 at size 16 gives "3:16:Hello".
      std::string key = std::to_string(p.font->GetImpl().id) + ":" + std::to_string(size) + ":" + p.text;
      auto it = impl.textTextures.find(key);
      if (it == impl.textTextures.end()) {
        // A full cache is emptied at once, before the new entry goes in, so no iterator in use is
        // invalidated.
        if (impl.textTextures.size() >= kMaxTextTextures) {
          for (auto& [k, t] : impl.textTextures) SDL_DestroyTexture(t.texture);
          impl.textTextures.clear();
        }
        TTF_Font* font = p.font->GetImpl().At(size);
        SDL_Surface* surface = font ? TTF_RenderUTF8_Blended(font, p.text.c_str(), SDL_Color{255, 255, 255, 255}) : nullptr;
        if (!surface) continue;
        SDL_Texture* texture = SDL_CreateTextureFromSurface(impl.renderer, surface);
        Impl::TextTexture entry{texture, surface->w, surface->h};
        SDL_FreeSurface(surface);
        if (!texture) continue;
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        it = impl.textTextures.emplace(std::move(key), entry).first;
      }
      const Impl::TextTexture& t = it->second;
      // The tint stays on the shared texture after a draw, so it must be set again before each
      // copy.
      SDL_SetTextureColorMod(t.texture, Byte(c.r), Byte(c.g), Byte(c.b));
      SDL_SetTextureAlphaMod(t.texture, Byte(c.a));
      SDL_Rect dst{static_cast<int>(px), static_cast<int>(py), t.w, t.h};
      SDL_RenderCopy(impl.renderer, t.texture, nullptr, &dst);
    }
    if (p.underline) {
      float thickness = std::max(1.0f, std::round(static_cast<float>(p.pixelSize) / 14.0f));
      float under = oy + std::round(p.baseline) + std::max(1.0f, std::round(static_cast<float>(p.pixelSize) / 10.0f));
      FillRect({px, under, std::round(p.w), thickness}, c);
    }
  }
}

}  // namespace engine
