// The automatic player inside a level run with every boot service (the fixture level, scene "99"): it
// is the pointer's only driver, and the level's objects move only through the events it pushes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/pointer_driver.h"
#include "game/autoplay/auto_player.h"
#include "game/hud/level_run.h"
#include "game/toolkit/move_gameobject.h"

namespace {

class AutoPlayerInLevel : public level_test::LevelRunTest {
 protected:
  // Frames with the player asked before each one, as the run loops do, until it is done.
  autoplay::AutoPlayer& Play(std::vector<int> levels, double limitSeconds = 200) {
    autoplay::PlayerOptions options;
    options.levels = std::move(levels);
    options.seed = 3;
    player = std::make_unique<autoplay::AutoPlayer>(options);
    engine::DriverOutput out(*run->world);
    long frame = 0;
    for (double t = 0; t < limitSeconds && !player->Finished(); t += game_test::GameRun::kStep, ++frame) {
      player->BeforeFrame(*run->world, {frame, t}, out);
      run->Frame();
    }
    return *player;
  }
  std::unique_ptr<autoplay::AutoPlayer> player;
};

TEST_F(AutoPlayerInLevel, WinsTheFixtureLevelAndLeavesByTheWinPanelsNext) {
  Boot();
  Open("99");
  autoplay::AutoPlayer& p = Play({99});
  ASSERT_TRUE(p.Finished());
  EXPECT_FALSE(p.Failed()) << p.Failure();
  ASSERT_EQ(p.Results().size(), 1u);
  EXPECT_TRUE(p.Results()[0].won);
  EXPECT_EQ(p.Results()[0].moves, 2);  // one drag for each object
  EXPECT_GT(p.Results()[0].hudSeconds, 0);
  // Next on the last level takes the game to the main menu.
  EXPECT_EQ(run->world->ActiveSceneName(), "Scenes/MainScene/Scenes/MainScene");
  std::vector<int> progress = services.player->GetDataLevel();
  ASSERT_FALSE(progress.empty());
  std::string script = p.RecordedScript();
  EXPECT_NE(script.find(" down "), std::string::npos);
  EXPECT_NE(script.find(" up "), std::string::npos);
}

// With the objects' dragging taken away the level cannot be won by a pointer, and the player says
// so (what it pressed, where it let go, where the object stayed) instead of moving them itself.
TEST_F(AutoPlayerInLevel, ObjectsThatRefuseDragsMakeTheLevelUnwinnableWithTheReason) {
  Boot();
  Open("99");
  for (const char* path : {"Room/0", "Room/1"}) run->world->Destroy(Component<MoveGameobject>(path));
  run->Frame();
  autoplay::AutoPlayer& p = Play({99});
  ASSERT_TRUE(p.Finished());
  ASSERT_TRUE(p.Failed());
  EXPECT_NE(p.Failure().find("cannot be won"), std::string::npos) << p.Failure();
  EXPECT_NE(p.Failure().find("did not follow the pointer"), std::string::npos) << p.Failure();
  EXPECT_NE(p.Failure().find("Room/0"), std::string::npos) << p.Failure();
  EXPECT_NE(p.Failure().find("Room/1"), std::string::npos) << p.Failure();
  EXPECT_EQ(Get("Room/Box").transform.ChildCount(), 0);
  ASSERT_EQ(p.Results().size(), 1u);
  EXPECT_FALSE(p.Results()[0].won);
  EXPECT_EQ(p.Results()[0].moves, 2 * autoplay::LevelSolver::MaxAttempts);
}

}  // namespace
