// The rating panel: choosing stars, the rate button, and where four or five stars lead.
#include <gtest/gtest.h>

#include "game/hud/rate_us.h"
#include "tests/game/hud/level_run.h"

namespace {

// Opens level "7" and switches the rating panel on directly, without winning first, then works it
// through taps. Addresses the game asks to open are collected in a list, so a test can tell
// whether the store page was requested and which one. Lit turns the five star images into a string
// such as "**..." for two chosen stars.
class RateUsTest : public level_test::LevelRunTest {
 protected:
  void ShowPanel() {
    Boot();
    // Installed before the panel can be tapped, so no request goes unrecorded.
    run->platform.SetAddressOpener([this](const std::string& address) {
      opened.push_back(address);
      return true;
    });
    Open("7");
    run->Run(3.0);
    Get("HUD/RateUs").SetActive(true);
    // Gives the newly activated panel a frame before it is read or tapped.
    run->Frame();
  }
  std::string Lit() {
    std::string lit;
    for (auto& image : Component<RateUs>("HUD/RateUs").starImage)
      lit += image->sprite == Component<RateUs>("HUD/RateUs").activeStar ? '*' : '.';
    return lit;
  }
  bool RateAccepts() { return Component<engine::Button>("HUD/RateUs/Board/Rate").IsInteractable(); }
  void Star(int n) { TapUi("HUD/RateUs/Board/Stars/Star" + std::to_string(n)); }

  std::vector<std::string> opened;
};

TEST_F(RateUsTest, OpensWithNoStarChosenAndTheRateButtonRefusing) {
  ShowPanel();
  EXPECT_EQ(Lit(), ".....");
  EXPECT_FALSE(RateAccepts());
  TapUi("HUD/RateUs/Board/Rate");
  EXPECT_TRUE(opened.empty());
}

// A later press may also lower the choice: after 4, pressing 2 darkens stars 3 and 4 again.
TEST_F(RateUsTest, ChosenStarsLightUpToTheLastOnePressed) {
  ShowPanel();
  Star(3);
  EXPECT_EQ(Lit(), "***..");
  EXPECT_TRUE(RateAccepts());
  Star(4);
  Star(2);
  EXPECT_EQ(Lit(), "**...");
}

struct Choice {
  int star;
  bool storePage;
  std::string Name() const { return "Star" + std::to_string(star) + (storePage ? "OpensTheStore" : "StaysHere"); }
  friend void PrintTo(const Choice& c, std::ostream* os) { *os << c.Name(); }
};
class RateChoiceTest : public RateUsTest, public testing::WithParamInterface<Choice> {};

TEST_P(RateChoiceTest, OnlyFourOrFiveStarsOpenTheStorePage) {
  ShowPanel();
  Star(GetParam().star);
  TapUi("HUD/RateUs/Board/Rate");
  // Has to be fatal, since opened[0] is read below and would not exist in an empty list.
  ASSERT_EQ(opened.size(), GetParam().storePage ? 1u : 0u);
  if (GetParam().storePage) {
    EXPECT_EQ(opened[0], run->Outside().Build().storeUrl);
  }
}
INSTANTIATE_TEST_SUITE_P(Stars, RateChoiceTest,
                         testing::Values(Choice{1, false}, Choice{3, false}, Choice{4, true}, Choice{5, true}),
                         [](const auto& info) { return info.param.Name(); });

TEST_F(RateUsTest, CloseAndLaterHideThePanelAndTheChoiceIsKept) {
  ShowPanel();
  Star(2);
  TapUi("HUD/RateUs/Board/Close");
  EXPECT_FALSE(Get("HUD/RateUs").ActiveSelf());
  // Hiding only deactivates the object, so the two stars chosen earlier are still lit when it
  // returns.
  Get("HUD/RateUs").SetActive(true);
  run->Frame();
  EXPECT_EQ(Lit(), "**...");
  TapUi("HUD/RateUs/Board/Later");
  EXPECT_FALSE(Get("HUD/RateUs").ActiveSelf());
}

}  // namespace
