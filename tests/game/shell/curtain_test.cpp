/*
 * Steps an engine world by hand to check the scene-change curtain, the play counter and the level
 * parameter object. The fixture installs a scene loader that builds one plain object per requested
 * scene and records the name and world time of each call, so a test can tell what was loaded and
 * when. Tests ask for a load, run fixed frames and then read those records or the objects that are
 * left. The last test works without the fixture and feeds a JSON file to the real scene loader.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/scene/scene_loader.h"
#include "game/shell/data.h"
#include "game/shell/game_parameters.h"
#include "game/shell/loading.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr double kStep = 1.0 / 60;

struct CurtainTest : testing::Test {
  engine::World world;
  std::vector<std::string> loads;
  std::vector<double> loadClock;
  void SetUp() override {
    world.SetSceneLoader([this](engine::World& w, const std::string& name, engine::StagedScene& out) {
      loads.push_back(name);
      loadClock.push_back(w.GetTime().time);
      auto object = w.NewStagedObject("scene " + name);
      // The transform's address is read first, because the next line gives the object away.
      out.roots.push_back(&object->transform);
      out.objects.push_back(std::move(object));
      return std::string();
    });
  }
  // The component is added after its fields are set, as the loader does.
  Loading& MakeCurtainWithPanels(engine::SceneObject*& open, engine::SceneObject*& close) {
    engine::StagedScene staged;
    auto root = world.NewStagedObject("Curtain");
    auto o = world.NewStagedObject("Open");
    auto c = world.NewStagedObject("Close");
    o->transform.SetParent(&root->transform, false);
    c->transform.SetParent(&root->transform, false);
    auto loading = std::make_unique<Loading>();
    loading->open = engine::Ref<engine::SceneObject>(o.get());
    loading->close = engine::Ref<engine::SceneObject>(c.get());
    // Moving the owning pointer leaves the component at its address, so the returned reference
    // stays good after Attach.
    Loading& ref = *loading;
    root->Attach(std::move(loading), engine::HookMaskOf<Loading>());
    open = o.get();
    close = c.get();
    // Only the curtain is a root, as the panels hang below it, but all three objects must be
    // handed over for the world to own them.
    staged.roots.push_back(&root->transform);
    staged.objects.push_back(std::move(root));
    staged.objects.push_back(std::move(o));
    staged.objects.push_back(std::move(c));
    world.Commit(std::move(staged));
    return ref;
  }
  // Runs whole frames, so time can end up to one step past the clock asked for. The 1e-9 slack
  // keeps rounding in the summed steps from adding a frame.
  void RunUntil(double clock) {
    while (world.GetTime().time < clock - 1e-9) world.Frame(kStep);
  }
};

TEST_F(CurtainTest, OpensForThreeSecondsWhenTheSceneOpens) {
  engine::SceneObject *open = nullptr, *close = nullptr;
  MakeCurtainWithPanels(open, close);
  EXPECT_TRUE(open->ActiveSelf());
  EXPECT_FALSE(close->ActiveSelf());  // authored active, hidden at creation
  RunUntil(2.95);
  EXPECT_TRUE(open->ActiveSelf());
  RunUntil(3.0 + 2 * kStep);
  EXPECT_FALSE(open->ActiveSelf());
  EXPECT_FALSE(close->ActiveSelf());
}

TEST_F(CurtainTest, LoadSceneClosesAtOnceAndLoadsAfterTheGivenTime) {
  engine::SceneObject *open = nullptr, *close = nullptr;
  Loading& loading = MakeCurtainWithPanels(open, close);
  RunUntil(0.5);
  loading.LoadScene("SelectLevel", 1.2f);
  EXPECT_TRUE(close->ActiveSelf());
  // Asked for at 0.5 with a wait of 1.2, the load is due at 1.7: nothing yet at 1.65, done by
  // 1.75.
  RunUntil(0.5 + 1.15);
  EXPECT_TRUE(loads.empty());
  RunUntil(0.5 + 1.2 + 3 * kStep);
  ASSERT_EQ(loads, std::vector<std::string>{"SelectLevel"});
  EXPECT_NEAR(loadClock[0], 1.7, 2 * kStep);
  EXPECT_EQ(world.Find("Curtain"), nullptr);  // the curtain went with its scene
}

TEST_F(CurtainTest, PendingCloseEndsWithItsSceneWhenAnotherLoadComesFirst) {
  engine::SceneObject *open = nullptr, *close = nullptr;
  Loading& loading = MakeCurtainWithPanels(open, close);
  loading.LoadScene("2", 1.2f);
  world.LoadScene("Scenes/Entry");
  // The curtain's own load would be due at 1.2, so running to 3.0 shows that it never comes.
  RunUntil(3.0);
  EXPECT_EQ(loads, std::vector<std::string>{"Scenes/Entry"});
}

TEST_F(CurtainTest, CurtainWithoutPanelsDoesNothingButWaits) {
  Loading& loading = world.CreateObject("Bare").AddComponent<Loading>();
  loading.LoadScene("1", 0.5f);
  RunUntil(0.45);
  EXPECT_TRUE(loads.empty()) << "a bare curtain still waits its time before it loads";
  RunUntil(0.6);
  ASSERT_EQ(loads, std::vector<std::string>{"1"});
  EXPECT_NEAR(loadClock[0], 0.5, 2 * kStep);
}

TEST_F(CurtainTest, TwoPlayPressesKeepOneCounter) {
  Data* first = CreatePlayCounter(world);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Object().Name(), "Data");
  EXPECT_EQ(first->Object().Tag(), "Data");
  EXPECT_EQ(first->NumberPlay(), 0);
  first->NumberPlay(first->NumberPlay() + 1);
  world.LoadScene("SelectLevel");
  // The load is carried out within a frame. The counter has to come through it with its value of
  // 1, so that the second call finds it instead of making another.
  world.Frame(kStep);
  Data* second = CreatePlayCounter(world);
  EXPECT_EQ(second, first);
  EXPECT_EQ(second->NumberPlay(), 1);
  EXPECT_EQ(world.FindAllWithTag("Data").size(), 1u);
}

TEST_F(CurtainTest, LevelParameterObjectSurvivesLoadsAfterItsFirstFrame) {
  auto& params = world.CreateObject("Params").AddComponent<Parameters::GameParameters>();
  EXPECT_EQ(params.Level(), 0);
  params.Level(4);
  world.Frame(kStep);
  world.LoadScene("1");
  world.Frame(kStep);
  ASSERT_NE(world.Find("Params"), nullptr);
  EXPECT_EQ(world.Find("Params")->GetComponent<Parameters::GameParameters>()->Level(), 4);
}

TEST(CurtainSceneFileTest, PanelsAreRequiredFields) {
  engine::World world;
  engine::SceneLoader loader(PUTAWAY_DEFAULT_ASSETS);
  test_support::TempDir dir;
  std::string path = (dir / "curtain_missing.json").string();
  // The temporary stream closes at the end of this statement, so the text is on disk before
  // BuildFile reads it.
  std::ofstream(path) << R"({"objects": [{"name": "Curtain", "components": [{"type": "Loading",
      "open": "Curtain/Open"}], "children": [{"name": "Open"}]}]})";
  engine::StagedScene staged;
  std::string error = loader.BuildFile(world, path, staged);
  EXPECT_NE(error.find("Curtain: missing required field 'close' of Loading"), std::string::npos) << error;
}

}  // namespace
