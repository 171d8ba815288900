// The hint panel: the level's picture, and a close that keeps the panel up for a second.
#include <gtest/gtest.h>

#include "game/hud/popup_hint.h"
#include "tests/game/hud/level_run.h"

namespace {

class PopupHintTest : public level_test::LevelRunTest {};

TEST_F(PopupHintTest, ShowsTheLevelsPictureAndStaysUpOneSecondAfterTheClose) {
  Boot();
  Open("99");
  run->Run(3.0);
  View().Hint();
  run->Run(0.5);
  auto& picture = Component<engine::Image>("HUD/HintPopup/Board/Picture");
  ASSERT_TRUE(picture.sprite);
  EXPECT_EQ(picture.sprite, Component<PopupHint>("HUD/HintPopup").spriteHint);

  Component<PopupHint>("HUD/HintPopup").ClosePopUp();
  run->Run(0.1);
  EXPECT_TRUE(Component<engine::Animator>("HUD/HintPopup").IsInState("Close"));
  run->Run(0.85);
  EXPECT_TRUE(Get("HUD/HintPopup").ActiveSelf());
  run->Run(0.1);
  EXPECT_FALSE(Get("HUD/HintPopup").ActiveSelf());

  // Shown again, it opens from the start rather than in the closed pose it was left in.
  View().Hint();
  run->Frame();
  EXPECT_TRUE(Component<engine::Animator>("HUD/HintPopup").IsInState("Open"));
  run->Run(0.5);
  EXPECT_NEAR(Get("HUD/HintPopup/Board").transform.LocalScale().x, 1.0f, 1e-4);
}

}  // namespace
