// The tutorial's hand guide on a fixture room: when it shows, its cycle, which object it guides after
// each put-away, when it hides, and the scene data it refuses. Objects are put away by re-parenting
// them into the container, as the placement behaviour does.
#include <gtest/gtest.h>

#include "game/levels/hand_toturial.h"
#include "level_scene_fixture.h"

namespace {

constexpr const char* kRoom = R"(
  {"name": "Room", "children": [
    {"name": "Box", "components": [{"type": "SpriteRenderer"}]},
    {"name": "Chest", "transform": {"position": [6, -3]}},
    {"name": "A", "transform": {"position": [-4, 2]}},
    {"name": "B", "transform": {"position": [-3, -2]}},
    {"name": "C", "transform": {"position": [4, 3]}},
    {"name": "Sock", "transform": {"position": [2, -3]}}]},
  {"name": "Hand", "components": [{"type": "HandToturial", "timeMove": 1, "parent": "Room/Box",
     "subjects": ["Room/A", "Room/B", "Room/C"], "spriteRenderer": "Hand/Sprite"}],
   "children": [{"name": "Sprite", "transform": {"position": [0.3, -0.5]},
     "components": [{"type": "SpriteRenderer", "sortingOrder": 200}]}]})";

class HandGuideTest : public level_test::LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    StartLevelRun();
    ASSERT_EQ(LoadObjects(kRoom), "");
    hand = Get("Hand").GetComponent<HandToturial>();
    hand->OnSetNumberStep([this] { ++steps; });
  }
  bool Visible() { return Get("Sprite").GetComponent<engine::SpriteRenderer>()->Enabled(); }
  engine::Vec3 At() { return Get("Hand").transform.Position(); }
  float Scale() { return Get("Hand").transform.LocalScale().x; }
  void PutAway(const std::string& name) { Get(name).transform.SetParent(&Get("Box").transform); }
  std::string Guided() { return hand->subject ? hand->subject->Name() : "none"; }
  // Runs until the hand starts a cycle on a new object or `limit` seconds have passed.
  void UntilGuiding(const std::string& name, double limit = 4) {
    for (double t = 0; t < limit && Guided() != name; t += kStep) Frames(1);
  }

  HandToturial* hand = nullptr;
  int steps = 0;
};

TEST_F(HandGuideTest, ShowsOnTheFirstSubjectOneAndAHalfSecondsAfterTheLevelOpens) {
  Frames(1);
  EXPECT_FALSE(Visible());
  Seconds(1.4);
  EXPECT_FALSE(Visible());
  Seconds(0.15);
  EXPECT_TRUE(Visible());
  EXPECT_EQ(Guided(), "A");
  EXPECT_NEAR(At().x, -4, 1e-4);
  EXPECT_NEAR(At().y, 2, 1e-4);
  EXPECT_FLOAT_EQ(Scale(), 0.8f);
}

TEST_F(HandGuideTest, OneCycleRestsPressesGlidesTowardTheOriginAndStartsAgain) {
  Seconds(1.55);  // the cycle began at 1.5 s
  EXPECT_FLOAT_EQ(Scale(), 0.8f);
  Seconds(0.3);  // 1.85: pressed
  EXPECT_FLOAT_EQ(Scale(), 0.6f);
  EXPECT_NEAR(At().x, -4, 1e-4);
  Seconds(0.75);  // 2.6: halfway through the 1 s glide
  EXPECT_FLOAT_EQ(Scale(), 0.6f);
  EXPECT_NEAR(At().x, -2, 0.1);
  EXPECT_NEAR(At().y, 1, 0.05);
  Seconds(0.55);  // 3.15: the glide is over; resting at its end at 0.8
  EXPECT_FLOAT_EQ(Scale(), 0.8f);
  EXPECT_NEAR(At().x, 0, 0.1);
  Seconds(0.3);  // 3.45: the next cycle jumped back onto the object
  EXPECT_NEAR(At().x, -4, 1e-4);
  EXPECT_EQ(steps, 0);
  EXPECT_TRUE(Visible());
}

TEST_F(HandGuideTest, AfterEachPutAwayTheHandMovesOnToTheFirstSubjectStillOut) {
  Seconds(1.6);
  PutAway("B");  // a later one first: the hand stays on A
  Seconds(3);
  EXPECT_EQ(Guided(), "A");
  EXPECT_EQ(steps, 0);
  PutAway("A");
  UntilGuiding("C");  // B is in already
  EXPECT_EQ(Guided(), "C");
  EXPECT_EQ(steps, 1);
  EXPECT_NEAR(At().x, 4, 1e-4);
  EXPECT_TRUE(Visible());
}

TEST_F(HandGuideTest, APutAwayDuringThePressEndsThatGlideAtOnce) {
  Seconds(1.85);  // pressing A
  ASSERT_FLOAT_EQ(Scale(), 0.6f);
  PutAway("A");
  Seconds(0.35);  // the glide would have begun at 2.1 s and lasted a second
  EXPECT_EQ(Guided(), "B");
  EXPECT_EQ(steps, 1);
  EXPECT_NEAR(At().x, -3, 1e-4);
  EXPECT_NEAR(At().y, -2, 1e-4);
}

TEST_F(HandGuideTest, HidesOnlyAtTheEndOfASuccessfulCycleWhenTheCountMatches) {
  Seconds(1.6);
  PutAway("B");
  PutAway("C");
  PutAway("Sock");  // three children while the guided object is still out: no hiding
  Seconds(4);
  EXPECT_TRUE(Visible());
  EXPECT_EQ(Guided(), "A");
  Get("Sock").transform.SetParent(&Get("Chest").transform);
  PutAway("A");
  Seconds(1.5);
  EXPECT_FALSE(Visible());
  EXPECT_EQ(steps, 0);  // no object left to move on to
  Seconds(5);
  EXPECT_FALSE(Visible());  // the cycles go on, hidden for good
}

TEST_F(HandGuideTest, ChildrenThatAreNotSubjectsCountTowardHiding) {
  Seconds(1.6);
  PutAway("A");
  PutAway("Sock");
  UntilGuiding("B");
  EXPECT_TRUE(Visible());  // two children
  PutAway("B");
  UntilGuiding("C");
  EXPECT_FALSE(Visible());  // three children, though C is still out
  EXPECT_EQ(steps, 2);
}

TEST_F(HandGuideTest, ADeactivatedHandNeverShows) {
  Get("Hand").SetActive(false);
  Seconds(3);
  EXPECT_FALSE(Visible());
}

class HandGuideDataTest : public level_test::LevelTest {};

TEST_F(HandGuideDataTest, AnEmptySubjectListIsRefusedWhenTheSceneLoads) {
  StartLevelRun();
  std::string error = LoadObjects(R"({"name": "Box"}, {"name": "Hand", "components": [{"type": "HandToturial",
      "parent": "Box", "subjects": []}]})");
  EXPECT_NE(error.find("Hand: HandToturial.subjects: the hand needs at least one object to guide"), std::string::npos)
      << error;
}

}  // namespace
