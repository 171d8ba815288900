// Level 1 as it ships (scene "1", with its HUD), driven through the real pointer path: when the hand
// shows, the steps it counts and reports at the win, and what an arrival in the chest does.
#include <gtest/gtest.h>

#include "engine/anim/particles.h"
#include "game/levels/scene1_controller.h"
#include "game/toolkit/move_gameobject.h"
#include "level_scene_fixture.h"

namespace {

class TutorialLevelTest : public level_test::LevelTest {
 protected:
  void OpenLevel(int level1Progress = 0) {
    std::vector<int> progress = Services::PlayerService::FreshDataLevel();
    progress[0] = level1Progress;
    StartLevelRun(&progress);
    Open("1");
  }
  Scene1Controller& Level() { return Component<Scene1Controller>("Level"); }
  bool HandShown() {
    engine::SceneObject& hand = Get("Hand");
    return hand.ActiveInHierarchy() && Get("Hand/Sprite").GetComponent<engine::SpriteRenderer>()->Enabled();
  }
  engine::Vec3 At(const std::string& path) { return Get(path).transform.Position(); }
  // Carries a toy into the chest at the origin and lets go.
  void PutAway(const std::string& toy) { Drag(At("Room/" + toy), {0.3f, -1.0f, 0}); }
  std::vector<game_test::Json> TutorialSteps() { return game_test::ReadRecords(Analytics(), "name", "tutorial_step"); }
  int ReportedStep() {
    auto steps = TutorialSteps();
    EXPECT_EQ(steps.size(), 1u);
    return steps.empty() ? -1 : steps[0]["parameters"][1]["value"].get<int>();
  }
  // The level is playable once the HUD's start delay and the pause that follows it are over.
  void UntilPlayable() {
    for (int i = 0; i < 600 && Level().isPauseGame == false; ++i) Frames(1);  // the HUD's pause takes hold
    for (int i = 0; i < 600 && Level().isPauseGame; ++i) Frames(1);
  }
};

TEST_F(TutorialLevelTest, OnAFirstPlayTheHandShowsOnTheFirstToyAfterOneAndAHalfSeconds) {
  OpenLevel();
  Seconds(1.45);
  EXPECT_FALSE(HandShown());
  Seconds(0.1);
  EXPECT_TRUE(HandShown());
  EXPECT_NEAR(At("Hand").x, At("Room/0").x, 1e-4);
  EXPECT_NEAR(At("Hand").y, At("Room/0").y, 1e-4);
}

TEST_F(TutorialLevelTest, ThreeToysPutAwayInOrderCountTwoStepsAndTheWinReportsThem) {
  OpenLevel();
  UntilPlayable();
  PutAway("0");
  Seconds(2.5);  // the hand moves on at the end of its cycle
  EXPECT_EQ(Level().numberStep, 1);
  PutAway("1");
  Seconds(2.5);
  EXPECT_EQ(Level().numberStep, 2);
  EXPECT_TRUE(HandShown());
  PutAway("2");
  EXPECT_TRUE(Level().isWin);
  EXPECT_EQ(ReportedStep(), 2);
  Seconds(2.5);
  EXPECT_FALSE(HandShown());  // the chest holds as many children as there are subjects
  EXPECT_EQ(game_test::ReadRecords(Analytics(), "name", "level_end").size(), 1u);
}

TEST_F(TutorialLevelTest, AfterLevelOneWasWonThereIsNoHandAndTheWinReportsStepZero) {
  OpenLevel(2);
  EXPECT_FALSE(Get("Hand").ActiveSelf());
  UntilPlayable();
  EXPECT_FALSE(HandShown());
  for (const char* toy : {"2", "0", "1"}) {
    PutAway(toy);
    Seconds(0.5);
  }
  EXPECT_TRUE(Level().isWin);
  EXPECT_EQ(ReportedStep(), 0);
}

TEST_F(TutorialLevelTest, AnArrivalLocksTheToyAtOnceAndTheEffectFollowsAfterThreeTenths) {
  OpenLevel();
  UntilPlayable();
  engine::ParticleSystem& effect = Component<engine::ParticleSystem>("Room/Sparkle");
  PutAway("1");  // the release frame: the toy joins the chest, the level sees the change
  EXPECT_EQ(Get("Room/ToyChest/1").transform.Parent(), &Get("Room/ToyChest").transform);
  EXPECT_FALSE(Component<MoveGameobject>("Room/ToyChest/1").IsActive());
  EXPECT_FALSE(effect.IsPlaying());
  Seconds(0.25);
  EXPECT_FALSE(effect.IsPlaying());
  Seconds(0.1);
  EXPECT_TRUE(effect.IsPlaying());
  EXPECT_FALSE(Level().isWin);
  // The locked toy stays in the chest when dragged.
  engine::Vec3 inside = At("Room/ToyChest/1");
  Drag(inside, {8, -6, 0});
  EXPECT_NEAR(At("Room/ToyChest/1").x, inside.x, 1e-3);
}

TEST_F(TutorialLevelTest, TheHandFollowsTheFirstToyStillOutWhenALaterOneGoesFirst) {
  OpenLevel();
  UntilPlayable();
  PutAway("2");
  Seconds(3);
  EXPECT_EQ(Component<HandToturial>("Hand").subject->Name(), "0");
  EXPECT_EQ(Level().numberStep, 0);
  PutAway("0");
  Seconds(2.5);
  EXPECT_EQ(Component<HandToturial>("Hand").subject->Name(), "1");
  EXPECT_EQ(Level().numberStep, 1);
}

}  // namespace
