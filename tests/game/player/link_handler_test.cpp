/*
 * Clicks on links inside a laid-out label and checks which id is raised and what becomes of it.
 * The fixture writes the scene below to a temporary file, loads it and runs one frame; a test then
 * asks the label's layout where a piece of text lies and sends pointer events there. Each raised
 * id has two receivers: the scene's own binding, which writes it into the "Clicked" label, and a
 * listener added in code, which records it and hands it to the platform. The platform's opener is
 * a recorder, so no page is really opened.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/platform.h"
#include "engine/render/render_system.h"
#include "engine/scene/assets.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/label.h"
#include "game/player/link_handler.h"
#include "tests/support/temp_dir.h"

namespace {

// The consent popup's kind of text: a privacy link whose id is the address, and a plain word link.
constexpr const char* kScene = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "ScreenCanvas"}], "children": [
    {"name": "Popup Text", "components": [
      {"type": "RectTransform", "sizeDelta": [1500, 200]},
      {"type": "Label", "fontSize": 48, "alignment": "Center",
       "text": "Read our <link=\"https://example.com/privacy\"><u>privacy policy</u></link> and the <link=\"terms\">terms</link>."},
      {"type": "LinkHandler", "onLinkClicked": [{"target": "Canvas/Clicked", "component": "Label", "method": "SetText"}]}]},
    {"name": "Clicked", "components": [
      {"type": "RectTransform", "anchoredPosition": [0, -300], "sizeDelta": [800, 80]},
      {"type": "Label", "raycastTarget": false}]}]}]})";

struct LinkHandlerTest : testing::Test {
  engine::World world;
  engine::SceneLoader loader{PUTAWAY_DEFAULT_ASSETS};
  test_support::TempDir temp;
  engine::Platform platform;
  // Holds what got through to the opener, while `raised` holds each id the event delivered; an id
  // found only in `raised` was turned down by the platform.
  std::vector<std::string> opened;
  std::vector<std::string> raised;
  Utilities::LinkHandler* handler = nullptr;

  void SetUp() override {
    engine::AssetStore::Instance().SetRoot(PUTAWAY_DEFAULT_ASSETS);
    loader.Attach(world);
    world.GetSystem<engine::RenderSystem>().SetScreenSize({1280, 720});
    test_support::WriteFile(temp / "links.json", kScene);
    ASSERT_EQ(world.LoadSceneNow((temp / "links.json").string()), "");
    platform.SetAddressOpener([this](const std::string& address) {
      opened.push_back(address);
      return true;
    });
    handler = world.Find("Popup Text")->GetComponent<Utilities::LinkHandler>();
    ASSERT_NE(handler, nullptr);
    // What the boot controller does with the event: the id is the address to open.
    handler->onLinkClicked.AddListener([this](const std::string& id) {
      // Recorded before the open call, so a refused id still shows up here.
      raised.push_back(id);
      platform.OpenAddress(id);
    });
    world.Frame(1.0 / 60);
  }
  // The middle of the laid-out text piece that shows `text`, in screen pixels from the top left.
  engine::Vec2 MiddleOf(const std::string& text) {
    engine::ScreenRect rect;
    const engine::TextLayout& layout = handler->text->CurrentLayout(&rect);
    // The whole piece must match, so the trailing space in "Read our " counts. Piece positions are
    // relative to the label's rounded corner: a corner at 100.4 with a piece at x 20 and width 30
    // gives 100 + 20 + 15 = 135.
    for (const auto& p : layout.pieces)
      if (p.text == text) return {std::round(rect.x) + p.x + p.w / 2, std::round(rect.y) + p.y + p.h / 2};
    ADD_FAILURE() << "no piece '" << text << "'";
    return {};
  }
  void Click(engine::Vec2 down, engine::Vec2 up) {
    // Press and release go into separate frames, so the press has been handled before the release
    // arrives; two different points make a press that slides off its target.
    world.Input().Push({engine::PointerEvent::Kind::Down, down});
    world.Frame(1.0 / 60);
    world.Input().Push({engine::PointerEvent::Kind::Up, up});
    world.Frame(1.0 / 60);
  }
  std::string ClickedText() { return world.Find("Clicked")->GetComponent<engine::Label>()->Text(); }
};

TEST_F(LinkHandlerTest, AClickOnTheAddressLinkRaisesItsIdAndTheListenerOpensIt) {
  engine::Vec2 p = MiddleOf("privacy policy");
  Click(p, p);
  EXPECT_EQ(raised, std::vector<std::string>{"https://example.com/privacy"});
  EXPECT_EQ(opened, std::vector<std::string>{"https://example.com/privacy"});
  EXPECT_EQ(ClickedText(), "https://example.com/privacy");  // the scene's binding got the same id
}

TEST_F(LinkHandlerTest, AnIdThatIsNoAddressIsRaisedButTheOpenerRefusesIt) {
  // Must exist before the click, or the refusal would be logged with nobody capturing it.
  engine::LogCapture log;
  engine::Vec2 p = MiddleOf("terms");
  Click(p, p);
  EXPECT_EQ(raised, std::vector<std::string>{"terms"});
  EXPECT_TRUE(opened.empty());
  EXPECT_TRUE(log.Contains("refused")) << "a refused address leaves a log line";
}

TEST_F(LinkHandlerTest, AClickOffEveryLinkRaisesNothing) {
  engine::Vec2 onWord = MiddleOf("Read our ");
  engine::Vec2 link = MiddleOf("privacy policy");
  struct Case {
    const char* what;
    engine::Vec2 down, up;
  };
  for (const Case& c : {Case{"on the label's plain text", onWord, onWord},
                        Case{"pressed on the link, released on plain text", link, onWord},
                        Case{"below the text, inside the label", {link.x, link.y + 70}, {link.x, link.y + 70}},
                        Case{"outside the label", {20, 20}, {20, 20}}}) {
    // The cases share one world and `raised` is not cleared between them, so after a failure the
    // first case named is the one to look at.
    Click(c.down, c.up);
    EXPECT_TRUE(raised.empty()) << c.what;
  }
  EXPECT_TRUE(opened.empty());
  EXPECT_EQ(ClickedText(), "");
}

}  // namespace
