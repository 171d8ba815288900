/*
 * Follows tagged text from parsing to pixels. The first tests call the parser alone and look at
 * its spans and links. The later ones load one label on a 1280 x 720 screen, take the rectangles
 * of its laid-out pieces, and use them to probe hit testing, drawn colours and wrapping. Both
 * LinkAt and the drawn pixels are held to the same piece rectangles, so a shift between layout,
 * drawing and hit testing shows up as a failure. The scene must be loaded before `label` is used,
 * which SetUp does.
 */
#include <gtest/gtest.h>

#include "engine/render/render_system.h"
#include "engine/render/render_target.h"
#include "engine/ui/label.h"
#include "engine/ui/rich_text.h"
#include "tests/engine/ui/ui_fixture.h"

namespace {

using engine::Vec2;

TEST(RichText, ParsesTheSubsetAndKeepsEverythingElseAsTyped) {
  engine::RichText t = engine::ParseRichText(
      R"(a <b>bold <color=#ff0000>red</color></b> <size=150%>big</size> <link="x">go</link> 2 < 3 </i><br>end)");
  EXPECT_EQ(engine::PlainText(t), "a bold red big go 2 < 3 </i>\nend");
  ASSERT_EQ(t.links, (std::vector<std::string>{"x"}));
  // Finds the first span whose whole text matches, so a tag that splits the text differently
  // counts as a miss. A miss records a failure and hands back the first span, because a reference
  // must refer to something; this needs at least one span.
  auto span = [&](const std::string& text) -> const engine::RichSpan& {
    for (const auto& s : t.spans)
      if (s.text == text) return s;
    ADD_FAILURE() << "no span '" << text << "'";
    return t.spans.front();
  };
  EXPECT_TRUE(span("bold ").bold);
  EXPECT_FALSE(span("bold ").color.has_value());
  EXPECT_TRUE(span("red").bold);
  EXPECT_EQ(*span("red").color, (engine::Color{1, 0, 0, 1}));
  EXPECT_FLOAT_EQ(span("big").sizeScale, 1.5f);
  // A span's link is an index into `links`, here 0 for "x", and -1 marks text outside any link.
  EXPECT_EQ(span("go").link, 0);
  EXPECT_EQ(span(" ").link, -1);
}

TEST(RichText, NestedSizesAndUnclosedTagsRunToTheEnd) {
  engine::RichText t = engine::ParseRichText("<size=40>a<size=50%>b</size>c<u>d");
  ASSERT_EQ(t.spans.size(), 4u);
  // A percentage does not replace the size around it: "b" keeps size 40 and carries the factor 0.5
  // beside it. Closing the inner tag brings the factor back to 1 for "c", while the outer 40,
  // which is never closed, still holds for "d".
  EXPECT_EQ(*t.spans[1].size, 40);
  EXPECT_FLOAT_EQ(t.spans[1].sizeScale, 0.5f);
  EXPECT_FLOAT_EQ(t.spans[2].sizeScale, 1);
  EXPECT_TRUE(t.spans[3].underline);
  EXPECT_EQ(*t.spans[3].size, 40);
  // Malformed tags are text.
  EXPECT_EQ(engine::PlainText(engine::ParseRichText("<color=nope>x</color><size=-3>y<link=>z")),
            "<color=nope>x</color><size=-3>y<link=>z");
}

TEST(RichText, AClosingTagWithNothingOpenIsShownAsTyped) {
  struct Stray {
    const char* text;
    const char* shown;
  };
  // The last two cases close a real tag first and then close it once more, so only the surplus tag
  // may appear in the text.
  for (Stray c : {Stray{"a</b>b", "a</b>b"}, Stray{"a</u>b", "a</u>b"}, Stray{"a</color>b", "a</color>b"},
                  Stray{"a</size>b", "a</size>b"}, Stray{"a</link>b", "a</link>b"},
                  Stray{"<b>a</b></b>b", "a</b>b"}, Stray{"<color=red>a</color></color>b", "a</color>b"}}) {
    engine::RichText t = engine::ParseRichText(c.text);
    EXPECT_EQ(engine::PlainText(t), c.shown) << c.text;
    // The letter after the stray tag is always "b". In the last two cases the styled "a" lies in a
    // span of its own without that letter, so its bold or red is passed over.
    for (const auto& span : t.spans) {
      // The stray tag closes nothing, and opens nothing either.
      if (span.text.find('b') != std::string::npos) {
        EXPECT_FALSE(span.bold) << c.text;
        EXPECT_FALSE(span.color.has_value()) << c.text;
      }
    }
  }
}

struct LabelTest : uitest::UiWorld {
  engine::Label* label = nullptr;
  void SetUp() override {
    UiWorld::SetUp();
    Screen(1280, 720);
    // The label is 1500 x 300 units around the screen's centre. At 2/3 scale that is 1000 x 200
    // pixels, from (140, 260) to (1140, 460), which is why (5, 5) lies outside it.
    ASSERT_EQ(Load(R"({"objects": [{"name": "Canvas", "components": [{"type": "ScreenCanvas"}], "children": [
      {"name": "Text", "components": [
        {"type": "RectTransform", "anchoredPosition": [0, 0], "sizeDelta": [1500, 300]},
        {"type": "Label", "fontSize": 48, "color": "#000000",
         "text": "Read the <link=\"terms\"><color=#ff0000>terms</color></link> and our <link=\"https://example.com/p\"><color=#0000ff>privacy policy</color></link> today."}]}]}]})"),
              "");
    label = Get("Text").GetComponent<engine::Label>();
  }
  // The screen rectangle of the laid-out piece that shows `text`.
  engine::ScreenRect PieceOf(const std::string& text) {
    // Pieces are placed relative to the label's rectangle, whose corner is rounded to whole pixels
    // before the offset is added. The text must equal a whole piece: a link broken over two lines
    // would not be found, and the empty rectangle returned then comes with a recorded failure.
    engine::ScreenRect rect;
    const engine::TextLayout& layout = label->CurrentLayout(&rect);
    for (const auto& p : layout.pieces)
      if (p.text == text) return {std::round(rect.x) + p.x, std::round(rect.y) + p.y, p.w, p.h};
    ADD_FAILURE() << "no piece '" << text << "'";
    return {};
  }
};

TEST_F(LabelTest, ReturnsTheLinkUnderAPointAndNothingElsewhere) {
  engine::ScreenRect terms = PieceOf("terms");
  engine::ScreenRect privacy = PieceOf("privacy policy");
  EXPECT_EQ(label->LinkAt({terms.x + terms.w / 2, terms.y + terms.h / 2}), "terms");
  // Two pixels in from either end: the link answers over the whole width of its piece, including
  // the space between its words. The answer is the link's target, not the words shown.
  EXPECT_EQ(label->LinkAt({privacy.x + 2, privacy.y + privacy.h / 2}), "https://example.com/p");
  EXPECT_EQ(label->LinkAt({privacy.x + privacy.w - 2, privacy.y + privacy.h / 2}), "https://example.com/p");
  EXPECT_EQ(label->LinkAt({terms.x - 20, terms.y + terms.h / 2}), std::nullopt);  // on "Read the"
  EXPECT_EQ(label->LinkAt({terms.x + terms.w / 2, terms.y + terms.h + 40}), std::nullopt);  // below the line
  EXPECT_EQ(label->LinkAt({5, 5}), std::nullopt);  // outside the label
  // 48 reference units at 2/3 scale: the text is laid out at 32 pixels.
  EXPECT_NEAR(terms.h, 32 * 1.17f, 32 * 0.1f);
}

TEST_F(LabelTest, TheLinkIsDrawnWhereTheHitTestFindsIt) {
  std::string error;
  // The target has the same size as the screen set in SetUp, so layout coordinates can be used
  // directly to read pixels.
  auto target = engine::CreateOffscreenTarget(1280, 720, error);
  ASSERT_TRUE(target) << error;
  auto& render = world->GetSystem<engine::RenderSystem>();
  render.SetTarget(target.get());
  render.Draw();
  // The target dies with this test body while the world lives on in the fixture, so the render
  // system must let go of the raw pointer first. The pixels can still be read from the target
  // itself.
  render.SetTarget(nullptr);
  auto count = [&](engine::ScreenRect r, auto is) {
    int n = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.h); ++y)
      for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.w); ++x) n += is(target->ReadPixel(x, y)) ? 1 : 0;
    return n;
  };
  // Red is in the top byte of a pixel, then green, then blue; the lowest byte is ignored. Black
  // text and softened glyph edges pass neither test, so only clearly coloured pixels count.
  auto red = [](std::uint32_t p) { return (p >> 24) > 200 && ((p >> 16) & 0xff) < 60 && ((p >> 8) & 0xff) < 60; };
  auto blue = [](std::uint32_t p) { return (p >> 24) < 60 && ((p >> 16) & 0xff) < 60 && ((p >> 8) & 0xff) > 200; };
  engine::ScreenRect terms = PieceOf("terms");
  engine::ScreenRect privacy = PieceOf("privacy policy");
  // The lower bounds leave room for differences in glyph shape. The zero counts show that neither
  // link's colour spills into the other's rectangle.
  EXPECT_GT(count(terms, red), 30);
  EXPECT_EQ(count(terms, blue), 0);
  EXPECT_GT(count(privacy, blue), 60);
  EXPECT_EQ(count(privacy, red), 0);
}

TEST_F(LabelTest, LongTextWrapsInsideItsWidth) {
  // Text and width change with no frame in between, so CurrentLayout has to reflect both by
  // itself. The new width of 450 units is 300 pixels.
  label->SetText("one two three four five six seven eight nine ten eleven twelve");
  Get("Text").GetComponent<engine::RectTransform>()->SetSizeDelta({450, 400});
  engine::ScreenRect rect;
  const engine::TextLayout& layout = label->CurrentLayout(&rect);
  // The limit is 80 pixels. With lines about 1.17 times the 32 pixel size, two lines reach about
  // 75 and three about 112.
  EXPECT_GT(layout.height, 2.5f * 32);  // three lines or more
  for (const auto& p : layout.pieces) EXPECT_LE(p.x + p.w, rect.w + 1) << p.text;
  // The text has no tags, so both forms must agree: wrapping adds no line breaks to the text
  // itself.
  EXPECT_EQ(label->PlainText(), label->Text());
}

}  // namespace
