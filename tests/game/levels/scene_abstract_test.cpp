// The level base: service wiring at creation, the delayed pause requests, and the frame guard.
#include <gtest/gtest.h>

#include "game/levels/fixture_level_controller.h"
#include "tests/game/hud/level_run.h"

namespace {

class SceneAbstractTest : public level_test::LevelRunTest {
 protected:
  FixtureLevelController& Level() { return Component<FixtureLevelController>("Level"); }
  // Opens the fixture level and lets the HUD's start-up pause and resume settle.
  void OpenSettled() {
    Open("99");
    run->Run(3.5);
    ASSERT_FALSE(Level().isPauseGame);
  }
};

TEST_F(SceneAbstractTest, InintServiceStoresTheRegistrysServicesAndWiresTheHud) {
  Boot();
  Open("99");
  FixtureLevelController& level = Level();
  EXPECT_EQ(level.gameServices, run->registry);
  EXPECT_NE(level.inputService, nullptr);
  EXPECT_EQ(level.audioService, services.audio);
  EXPECT_EQ(level.adsService, services.ads);
  EXPECT_EQ(level.playerService, services.player);
  EXPECT_EQ(level.gameService, services.game);
  EXPECT_EQ(level.telemetryService, services.telemetry);
  EXPECT_EQ(View().playerService, services.player);
  EXPECT_EQ(View().telemetryService, services.telemetry);
}

// A level opened without a finished boot sends the player to the boot scene.
TEST_F(SceneAbstractTest, LevelWithoutAFinishedRegistryGoesToTheBootScene) {
  for (bool registryKept : {false, true}) {
    SCOPED_TRACE(registryKept ? "registry without InputService" : "no registry");
    Boot({}, 1280, 720, /*withInput=*/!registryKept ? true : false);
    if (!registryKept) {
      run->world->Destroy(run->registry->Object());
      run->Frame();
    }
    Open("99");
    run->Frame();
    EXPECT_EQ(run->world->ActiveSceneName(), "Scenes/Entry");
    End();
  }
}

TEST_F(SceneAbstractTest, PauseThenResumeGivesThePauseFromPointSevenToOneSecond) {
  Boot();
  OpenSettled();
  FixtureLevelController& level = Level();
  level.PauseGame(true);
  run->Run(0.3);
  level.PauseGame(false);
  struct Sample {
    double at;  // seconds after the first request
    bool paused;
  };
  double now = 0.3;
  for (Sample s : {Sample{0.65, false}, Sample{0.75, true}, Sample{0.95, true}, Sample{1.05, false}, Sample{2.0, false}}) {
    run->Run(s.at - now);
    now = s.at;
    EXPECT_EQ(level.isPauseGame, s.paused) << "at " << s.at << " s";
  }
}

TEST_F(SceneAbstractTest, APendingPauseWaitsWhileTimeStandsStillAndTheLevelDoesNothing) {
  Boot();
  OpenSettled();
  FixtureLevelController& level = Level();
  engine::SceneObject& paper = Get("Room/0");
  const engine::Vec3 start = paper.transform.Position();
  level.PauseGame(true);
  run->world->GetTime().timeScale = 0;
  run->Run(2.0);
  EXPECT_FALSE(level.isPauseGame);
  EXPECT_TRUE(level.IsFrameGuarded());
  Press(WorldToScreen(start));
  run->Run(0.2);
  EXPECT_FALSE(level.curColl());  // the stopped level routed nothing
  Release(WorldToScreen(start));
  run->world->GetTime().timeScale = 1;
  run->Run(0.65);
  EXPECT_FALSE(level.isPauseGame);
  run->Run(0.1);
  EXPECT_TRUE(level.isPauseGame);
  EXPECT_EQ(paper.transform.Position().x, start.x);
}

TEST_F(SceneAbstractTest, APressInTheFirstPointSevenSecondsIsRouted) {
  Boot();
  Open("99");
  Get("Curtain").SetActive(false);  // the opening curtain takes presses; the rule is the level's own
  run->Run(0.5);
  EXPECT_FALSE(Level().IsFrameGuarded());
  Press(WorldToScreen(Get("Room/0").transform.Position()));
  EXPECT_TRUE(Level().curColl());
  run->Run(0.4);
  EXPECT_TRUE(Level().IsFrameGuarded());  // the HUD's start-up pause has taken effect
}

TEST_F(SceneAbstractTest, AfterTheWinNoPressReachesAnyObject) {
  Boot();
  OpenSettled();
  engine::SceneObject& paper = Get("Room/0");
  engine::SceneObject& book = Get("Room/1");
  engine::SceneObject& box = Get("Room/Box");
  Drag(paper.transform.Position(), box.transform.Position());
  run->Run(0.5);
  // Won from code with the book still out: it stays where it is whatever the pointer does.
  Level().isWin = true;
  const engine::Vec3 before = book.transform.Position();
  Drag(before, {before.x + 3, before.y + 2, 0});
  EXPECT_FALSE(Level().curColl());
  EXPECT_EQ(book.transform.Position().x, before.x);
  EXPECT_EQ(book.transform.Position().y, before.y);
}

}  // namespace
