// The fixture level end to end: opened after a finished boot, played with the real pointer path, won,
// and reported.
#include <gtest/gtest.h>

#include "game/hud/popup_win.h"
#include "game/levels/fixture_level_controller.h"
#include "tests/game/hud/level_run.h"

namespace {

class FixtureLevelTest : public level_test::LevelRunTest {
 protected:
  FixtureLevelController& Level() { return Component<FixtureLevelController>("Level"); }
};

TEST_F(FixtureLevelTest, IsWonByDraggingBothObjectsIntoTheBoxAndShowsTheWinPanel) {
  Boot();
  Open("99");
  run->Run(3.5);
  ASSERT_FALSE(Level().isPauseGame);
  engine::SceneObject& paper = Get("Room/0");
  engine::SceneObject& book = Get("Room/1");
  engine::SceneObject& box = Get("Room/Box");
  Drag(paper.transform.Position(), box.transform.Position());
  run->Run(0.5);
  EXPECT_EQ(paper.transform.Parent(), &box.transform);
  EXPECT_FALSE(Level().isWin);
  Drag(book.transform.Position(), box.transform.Position());
  run->Run(0.1);
  EXPECT_TRUE(Level().isWin);
  EXPECT_FALSE(Get("HUD/WinPopup").ActiveSelf());
  run->Run(1.0);
  EXPECT_TRUE(Get("HUD/WinPopup").ActiveSelf());
  EXPECT_EQ(Component<PopupWin>("HUD/WinPopup").score, 3);
}

}  // namespace
