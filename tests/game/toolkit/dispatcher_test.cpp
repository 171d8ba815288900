/*
 * Checks how the dispatcher passes press, drag and release on to the behaviours of its object, and
 * which sound it hands out after a release. Probe components and the sound listener write into one
 * shared list, so the order of sounds and calls can be compared. The landing tests step the world
 * frame by frame, because that sound is chosen 0.2 seconds after the release.
 */
#include <gtest/gtest.h>

#include "engine/scene/type_registry.h"
#include "fixture.h"
#include "game/toolkit/object_behavior.h"

namespace {

// Global because the scene loader creates the probes, which hold no pointer to the test; SetUp
// clears it for each test.
std::vector<std::string> gCalls;

// Records the dispatcher's calls to it.
class Probe : public engine::Component, public IAction {
 public:
  std::string label;
  PUTAWAY_IACTION_FLAG
  void Down() override { gCalls.push_back("down:" + label); }
  void Drag() override { gCalls.push_back("drag:" + label); }
  void Up() override { gCalls.push_back("up:" + label); }
  static void Reflect(engine::TypeBuilder<Probe>& t) { t.Field("label", &Probe::label); }
};
// Lets the scene text below create a Probe by its type name.
PUTAWAY_REGISTER_COMPONENT(Probe)

struct DispatcherTest : WorldFixture {
  std::vector<std::string> sounds;
  Actions* actions = nullptr;
  void SetUp() override {
    gCalls.clear();
    ASSERT_EQ(LoadObjects(R"(
      {"name": "Box", "components": [{"type": "BoxCollider2D", "size": [3, 3], "isTrigger": true}]},
      {"name": "0", "components": [{"type": "Actions", "sound": "itemBook", "parent": "Box"},
        {"type": "Probe", "label": "a"}, {"type": "Probe", "label": "b"}, {"type": "Probe", "label": "c"}]})"),
              "");
    // One frame passes before the tests use the dispatcher's collected behaviours.
    Frames(1);
    actions = Get("0").GetComponent<Actions>();
    actions->OnPlaySound([this](SoundGame s) {
      sounds.push_back(std::string(SoundGameName(s)));
      gCalls.push_back("sound");
    });
  }
};

TEST_F(DispatcherTest, PressHandsTheSoundJustBeforeEachActiveBehaviour) {
  // Switches off "b", which must then get neither a call nor a sound; a drag makes no sound at
  // all.
  actions->interactiveObjects[1]->IsActive(false);
  actions->MouseDown();
  EXPECT_EQ(gCalls, (std::vector<std::string>{"sound", "down:a", "sound", "down:c"}));
  gCalls.clear();
  actions->MouseDrag();
  EXPECT_EQ(gCalls, (std::vector<std::string>{"drag:a", "drag:c"}));
}

TEST_F(DispatcherTest, BehavioursAreCollectedInComponentOrderAndSwitchedOn) {
  ASSERT_EQ(actions->interactiveObjects.size(), 3u);
  for (IAction* a : actions->interactiveObjects) EXPECT_TRUE(a->IsActive());
  EXPECT_EQ(actions->obj.Get(), &Get("0"));
}

struct Landing {
  friend void PrintTo(const Landing& c, std::ostream* os) { *os << c.name; }
  const char* name;
  bool inContainer;
  bool isSoundWrong;
  bool isSoundUp;
  std::vector<std::string> expected;
};

class LandingSoundTest : public DispatcherTest, public testing::WithParamInterface<Landing> {};

TEST_P(LandingSoundTest, JudgesTheParentTwoTenthsOfASecondAfterTheRelease) {
  const Landing& c = GetParam();
  actions->isSoundWrong = c.isSoundWrong;
  actions->isSoundUp = c.isSoundUp;
  // With the behaviours off, what is heard comes from the landing alone.
  for (IAction* a : actions->interactiveObjects) a->IsActive(false);
  if (c.inContainer) Get("0").transform.SetParent(&Get("Box").transform);
  actions->MouseUp();
  Frames(11);  // 0.183 s
  EXPECT_TRUE(sounds.empty());
  // Thirteen frames are 0.217 s, just past the 0.2 s mark.
  Frames(2);
  EXPECT_EQ(sounds, c.expected);
}

// The container wins over isSoundWrong. Outside it, isSoundWrong picks "wrong" and otherwise the
// object's own sound plays; isSoundUp off silences even a correct landing.
INSTANTIATE_TEST_SUITE_P(Table, LandingSoundTest,
                         testing::Values(Landing{"InContainer", true, true, true, {"correct"}},
                                         Landing{"Outside", false, true, true, {"wrong"}},
                                         Landing{"OutsideOwnSound", false, false, true, {"itemBook"}},
                                         Landing{"Silent", true, true, false, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DispatcherTest, LandingSoundWaitsWhileTheTimeScaleIsZero) {
  actions->MouseUp();
  world.GetTime().timeScale = 0;
  Frames(60);
  EXPECT_TRUE(sounds.empty());
  world.GetTime().timeScale = 1;
  // The sixty frames at zero scale added nothing, so the full 0.2 s still has to pass.
  Frames(13);
  EXPECT_EQ(sounds, std::vector<std::string>{"wrong"});
}

TEST_F(DispatcherTest, TwoReleasesGiveTwoIndependentJudgements) {
  actions->MouseUp();  // judged at 0.2 s
  Frames(6);
  Get("0").transform.SetParent(&Get("Box").transform);
  actions->MouseUp();  // judged at 0.3 s
  Frames(9);           // 0.25 s: the first has judged the object in its container
  Get("0").transform.SetParent(nullptr);
  Frames(6);
  // The parent is read at the judgement, not at the release: the first release happened outside
  // and gives "correct", the second inside and gives "wrong".
  EXPECT_EQ(sounds, (std::vector<std::string>{"correct", "wrong"}));
}

}  // namespace
