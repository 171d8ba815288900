// The scene file's own rules: what the loader refuses (each with its reason, building nothing) and
// the values at the edge of each rule that it takes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/assets.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/scene_template.h"
#include "support/temp_dir.h"

namespace {

// Assets of its own: one template ("templates/card.json": a card with a star).
struct SceneRules : testing::Test {
  // Must stay declared before loader: members are initialised in declaration order, and the
  // loader's initialiser reads this path.
  test_support::TempDir assets;
  engine::World world;
  engine::SceneLoader loader{assets.Path().string()};
  void SetUp() override {
    std::filesystem::create_directories(assets / "templates");
    // These values are the baseline for the override test below: tag "Cards", layer 4, position 1,
    // 1, sorting order 3 and one child. A change here has to be carried over to its expectations.
    test_support::WriteFile(assets / "templates/card.json", R"({"object": {"name": "Card", "tag": "Cards", "layer": 4,
      "transform": {"position": [1, 1]}, "components": [{"type": "SpriteRenderer", "sortingOrder": 3}],
      "children": [{"name": "Star"}]}})");
    // The loader got its root through its constructor, while the store keeps a separate one; both
    // have to name the same directory for "templates/card.json" to be found.
    engine::AssetStore::Instance().SetRoot(assets.Path().string());
    engine::RegisterTemplateAssets();
  }
  // Runs before the members are destroyed, so the shared store no longer points at the temporary
  // directory when its owner goes away.
  void TearDown() override { engine::AssetStore::Instance().SetRoot(PUTAWAY_DEFAULT_ASSETS); }
  // The scene is passed by its full path, unlike the templates and sprites it names, which are
  // relative to the assets directory.
  std::string Build(const std::string& text, engine::StagedScene& out) {
    test_support::WriteFile(assets / "rules.json", text);
    return loader.BuildFile(world, (assets / "rules.json").string(), out);
  }
};

// One refused scene. The reason is matched as a substring, so it can leave out the file and place
// that the message also carries.
struct Refusal {
  const char* name;
  const char* text;
  const char* reason;
  friend void PrintTo(const Refusal& r, std::ostream* os) { *os << r.name; }
};

// Joins the fixture's Build and temporary assets with the table's parameter, so each row runs in a
// fresh world and directory.
struct SceneRefusal : SceneRules, testing::WithParamInterface<Refusal> {};

// Both emptiness checks matter: staged covers what the loader prepared, and the object count
// covers anything put into the world directly.
TEST_P(SceneRefusal, NamesTheFileAndTheReasonAndBuildsNothing) {
  engine::StagedScene staged;
  std::string error = Build(GetParam().text, staged);
  EXPECT_NE(error.find("rules.json"), std::string::npos) << error;
  EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
  EXPECT_TRUE(staged.objects.empty());
  EXPECT_EQ(world.ObjectCount(), 0);
}

// Where a rule has a range, the rows sit just outside it: layers -1 and 32 against 0 to 31. The
// repeated id is used once at the top level and once on a child of another object, so ids are
// unique across the whole file and not just among siblings. Text such as "3" or "1" is not
// converted to a number.
INSTANTIATE_TEST_SUITE_P(
    Rules, SceneRefusal,
    testing::Values(
        Refusal{"IntegerFieldWithAFraction",
                R"({"objects": [{"name": "A", "components": [{"type": "SpriteRenderer", "sortingOrder": 1.5}]}]})",
                "SpriteRenderer.sortingOrder: expected an integer"},
        Refusal{"IdUsedTwice", R"({"objects": [{"name": "A", "id": "same"}, {"name": "B", "children": [
                  {"name": "C", "id": "same"}]}]})", "the id 'same' is used twice"},
        Refusal{"LayerBelowZero", R"({"objects": [{"name": "A", "layer": -1}]})", "expected an integer layer 0-31"},
        Refusal{"LayerAbove31", R"({"objects": [{"name": "A", "layer": 32}]})", "expected an integer layer 0-31"},
        Refusal{"LayerAsText", R"({"objects": [{"name": "A", "layer": "3"}]})", "expected an integer layer 0-31"},
        Refusal{"PersistentChild", R"({"objects": [{"name": "A", "children": [{"name": "B", "persistent": true}]}]})",
                "only a top-level object can be persistent"},
        Refusal{"FormatTwo", R"({"format": 2, "objects": []})", "unsupported format"},
        Refusal{"FormatAsText", R"({"format": "1", "objects": []})", "unsupported format"},
        Refusal{"AbsoluteAssetPath",
                R"({"objects": [{"name": "A", "components": [{"type": "SpriteRenderer", "sprite": "/etc/passwd"}]}]})",
                "must be relative to the assets directory"},
        Refusal{"SetOnAPlainObject", R"({"objects": [{"name": "A", "components": [{"type": "SpriteRenderer"}],
                  "set": {"SpriteRenderer": {"sortingOrder": 2}}}]})", "only a template instance can 'set'"},
        Refusal{"TemplateInstanceWithAnUnknownField", R"({"objects": [{"name": "A", "template": "templates/card.json",
                  "colour": 1}]})", "unknown field 'colour'"}),
    [](const testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

// The counterpart to the refusals: layers 0 and 31 are the inclusive ends, format 1 may be written
// out, and a top-level object may be persistent. 2.0 passes for an integer field where 1.5 is
// refused, so what counts is the value and not how it is written.
TEST_F(SceneRules, TakesTheValuesAtTheEdgeOfEachRule) {
  engine::StagedScene staged;
  ASSERT_EQ(Build(R"({"format": 1, "objects": [
    {"name": "Whole", "layer": 31, "persistent": true,
     "components": [{"type": "SpriteRenderer", "sortingOrder": 2.0}]},
    {"name": "Low", "layer": 0, "id": "low"}]})", staged), "");
  world.Commit(std::move(staged));
  engine::SceneObject* whole = world.Find("Whole");
  ASSERT_NE(whole, nullptr);
  EXPECT_EQ(whole->GetComponent<engine::SpriteRenderer>()->sortingOrder, 2) << "2.0 is a whole number";
  EXPECT_EQ(whole->Layer(), 31);
  EXPECT_TRUE(whole->IsPersistent());
  EXPECT_EQ(world.Find("Low")->Layer(), 0);
}

// Plain gives only a name and so shows the template's values; Mine overrides the rest, and the two
// are compared side by side.
TEST_F(SceneRules, ATemplateInstanceOverridesNameTagLayerActiveAndTransformAndKeepsTheRest) {
  engine::StagedScene staged;
  ASSERT_EQ(Build(R"({"objects": [
    {"name": "Plain", "template": "templates/card.json"},
    {"name": "Mine", "template": "templates/card.json", "tag": "Mine", "layer": 9, "active": false,
     "transform": {"position": [5, 6], "rotation": 90}}]})", staged), "");
  world.Commit(std::move(staged));
  engine::SceneObject* plain = world.Find("Plain");
  engine::SceneObject* mine = world.Find("Mine");
  ASSERT_TRUE(plain && mine);
  EXPECT_EQ(world.Find("Card"), nullptr) << "the instance's name replaces the template's";
  EXPECT_EQ(plain->Tag(), "Cards");
  EXPECT_EQ(plain->Layer(), 4);
  EXPECT_TRUE(plain->ActiveSelf());
  // The template's position has two numbers, and z comes out as 0.
  EXPECT_EQ(plain->transform.LocalPosition(), (engine::Vec3{1, 1, 0}));
  EXPECT_EQ(mine->Tag(), "Mine");
  EXPECT_EQ(mine->Layer(), 9);
  EXPECT_FALSE(mine->ActiveSelf());
  // The given position replaces the template's and is not added to it: 5, 6 and not 6, 7.
  EXPECT_EQ(mine->transform.LocalPosition(), (engine::Vec3{5, 6, 0}));
  EXPECT_NEAR(mine->transform.LocalRotation(), 90, 1e-4);
  // What the instance does not name comes from the template.
  ASSERT_NE(mine->GetComponent<engine::SpriteRenderer>(), nullptr);
  EXPECT_EQ(mine->GetComponent<engine::SpriteRenderer>()->sortingOrder, 3);
  // The Star child is still there although the instance lists no children.
  EXPECT_EQ(mine->transform.ChildCount(), 1);
}

}  // namespace
