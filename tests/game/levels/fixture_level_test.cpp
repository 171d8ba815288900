// The fixture level end to end: opened after a finished boot, played with the real pointer path, won,
// and reported.
#include <gtest/gtest.h>

#include "game/hud/popup_win.h"
#include "game/levels/fixture_level_controller.h"
#include "tests/game/hud/level_run.h"

namespace {

class FixtureLevelTest : public level_test::LevelRunTest {
 protected:
  // Looks the controller up on each call, because the object "Level" comes with the scene and can
  // be found only after Open.
  FixtureLevelController& Level() { return Component<FixtureLevelController>("Level"); }
};

TEST_F(FixtureLevelTest, IsWonByDraggingBothObjectsIntoTheBoxAndShowsTheWinPanel) {
  Boot();
  Open("99");
  // The HUD pauses the level at its start and lifts the pause again; a drag sent before that would
  // not be routed, so the test ends here if the level is still paused.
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
  // The drop sets the flag first and the panel follows: 0.1 s after the drag it is still hidden,
  // at 1.1 s it is shown.
  run->Run(0.1);
  EXPECT_TRUE(Level().isWin);
  EXPECT_FALSE(Get("HUD/WinPopup").ActiveSelf());
  run->Run(1.0);
  EXPECT_TRUE(Get("HUD/WinPopup").ActiveSelf());
  EXPECT_EQ(Component<PopupWin>("HUD/WinPopup").score, 3);

  // The level's reports, in order, with their parameters' names and types as the analytics file has them.
  const auto events = game_test::ReadRecords(Analytics());
  std::vector<std::string> names;
  for (const auto& e : events) names.push_back(e["name"]);
  EXPECT_EQ(names, (std::vector<std::string>{"level_start", "level_end", "booster"}));
  ASSERT_EQ(events.size(), 3u);
  // Flattens an event to "name:type " pairs; the space after each pair is why the expected strings
  // end in one.
  auto shape = [](const game_test::Json& e) {
    std::string s;
    for (const auto& p : e["parameters"]) s += p["name"].get<std::string>() + ":" + p["type"].get<std::string>() + " ";
    return s;
  };
  EXPECT_EQ(shape(events[0]), "user_id:text max_stage:integer user_day:integer level:integer replay:integer ");
  EXPECT_EQ(shape(events[1]),
            "user_id:text max_stage:integer user_day:integer booster_hint:integer success:integer time:integer "
            "level:integer replay:integer ");
  EXPECT_EQ(shape(events[2]), "user_id:text max_stage:integer user_day:integer stage:integer result:integer play_order:integer ");
  // Parameters are read by position, counted from 0 in the shapes above: in level_end 6 is level
  // and 4 is success; in booster 5 is play_order.
  EXPECT_EQ(events[1]["parameters"][6]["value"], 99);
  EXPECT_EQ(events[1]["parameters"][4]["value"], 1);
  EXPECT_EQ(events[2]["parameters"][5]["value"], 1);
}

}  // namespace
