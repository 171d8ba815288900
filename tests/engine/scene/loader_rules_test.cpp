// Rules of the scene format a level author runs into: whole numbers for integers, unambiguous paths,
// errors that show what was written, and a dump that tells same-named objects apart.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/world.h"
#include "engine/scene/json_writer.h"
#include "engine/scene/scene_dump.h"
#include "engine/scene/scene_loader.h"
#include "support/process_temp.h"

namespace {

// Runs small scene documents through the loader and checks either the error text or the objects
// that result. Load writes the text to a temporary file, builds it into a staged scene and commits
// that to the world only when the error is empty, so a rejected document adds nothing. Calls
// within one test share the same world and file name, while gtest gives each test a fresh fixture.
// The last test needs no world and checks the JSON writer's layout directly.
struct LoaderRulesTest : testing::Test {
  engine::World world;
  engine::SceneLoader loader{PUTAWAY_DEFAULT_ASSETS};
  std::string Load(const std::string& text) {
    std::string path = test_support::ProcessTempDir() + "rules.json";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before BuildFile opens it. Opening also truncates, so nothing of an earlier Load
    // remains.
    std::ofstream(path, std::ios::binary) << text;
    engine::StagedScene staged;
    std::string error = loader.BuildFile(world, path, staged);
    if (error.empty()) world.Commit(std::move(staged));
    return error;
  }
};

TEST_F(LoaderRulesTest, ALayerWrittenAsAWholeNumberIsAnIntegerAndAFractionIsNot) {
  // The JSON parser holds 8.0 as a floating-point number, so this passes only if the loader judges
  // the value and not its stored type.
  ASSERT_EQ(Load(R"({"objects": [{"name": "A", "layer": 8.0}]})"), "");
  EXPECT_EQ(world.Find("A")->Layer(), 8);
  EXPECT_NE(Load(R"({"objects": [{"name": "B", "layer": 8.5}]})").find("expected an integer layer 0-31"),
            std::string::npos);
}

// Two drawers of the same name under Room, and a component that refers to one of them.
std::string Drawers(const std::string& reference) {
  // The reference is spliced in as raw JSON, so callers must pass the quotes too, as in
  // "Room/Drawer" or "#first".
  return R"({"objects": [{"name": "Room", "children": [
    {"name": "Box"}, {"name": "Drawer", "id": "first"}, {"name": "Drawer"},
    {"name": "Hook", "components": [{"type": "SetTrigger", "Collider": )" +
         reference + R"(}]}]}]})";
}

TEST_F(LoaderRulesTest, APathThroughTwoSameNamedSiblingsIsAnErrorNamingBoth) {
  std::string error = Load(Drawers(R"("Room/Drawer")"));
  EXPECT_NE(error.find("the path 'Room/Drawer' is ambiguous"), std::string::npos) << error;
  // Children are counted from one: Box is child 1, so the drawers are 2 and 3. Reordering Room's
  // children changes this text.
  EXPECT_NE(error.find("child 2 and child 3"), std::string::npos) << error;
  EXPECT_EQ(world.ObjectCount(), 0);
  // An id says which one is meant (the reference then fails only because a drawer has no collider).
  EXPECT_NE(Load(Drawers(R"("#first")")).find("no component of the referenced type"), std::string::npos);
}

TEST_F(LoaderRulesTest, AnUnknownEnumerationValueIsEchoedWithTheNamesItCouldBe) {
  std::string error = Load(R"({"objects": [{"name": "A", "components": [{"type": "Rigidbody2D", "bodyType": "Dynamc"}]}]})");
  EXPECT_NE(error.find("expected one of 'Dynamic' 'Kinematic' 'Static', not 'Dynamc'"), std::string::npos) << error;
}

TEST_F(LoaderRulesTest, TheNestingDepthErrorNamesTheDepthAndStaysOneShortLine) {
  std::string text = R"({"objects": [)";
  // Each pass opens an object and its children array, and the next loop closes both, so depth is
  // the only thing wrong with the document.
  for (int i = 0; i < 200; ++i) text += R"({"name": "n", "children": [)";
  for (int i = 0; i < 200; ++i) text += "]}";
  std::string error = Load(text + "]}");
  EXPECT_NE(error.find("nested deeper than 64 levels (this one is at level 65)"), std::string::npos) << error;
  EXPECT_NE(error.find("more steps"), std::string::npos) << error;
  EXPECT_LT(error.size(), 400u) << error;
  EXPECT_EQ(error.find('\n'), std::string::npos);
}

TEST_F(LoaderRulesTest, TheDumpGivesSameNamedSiblingsTheirOwnIdsAndEachChildItsParentsId) {
  ASSERT_EQ(Load(R"({"objects": [{"name": "Room", "children": [{"name": "Drawer"}, {"name": "Drawer"}]}]})"), "");
  nlohmann::json dump = nlohmann::json::parse(engine::DumpWorld(world));
  std::vector<nlohmann::json> drawers;
  std::uint64_t roomId = 0;
  // The dump's list is flat: Room and its drawers are entries of the same array, tied together
  // only by parentId.
  for (const auto& o : dump["objects"]) {
    if (o["name"] == "Drawer") drawers.push_back(o);
    if (o["name"] == "Room") {
      roomId = o["id"].get<std::uint64_t>();
      EXPECT_TRUE(o["parentId"].is_null());
    }
  }
  ASSERT_EQ(drawers.size(), 2u);
  EXPECT_NE(drawers[0]["id"], drawers[1]["id"]);
  EXPECT_EQ(drawers[0]["parentId"], roomId);
  EXPECT_EQ(drawers[1]["parentId"], roomId);
}

TEST(SceneJsonWriter, PutsNumberArraysAndShortPlainListsOnOneLine) {
  nlohmann::json doc = nlohmann::json::parse(
      R"({"objects": [{"name": "A", "transform": {"position": [1, 2, 0]}, "tags": ["a", "b"]}]})");
  std::string text = engine::WriteSceneJson(doc);
  EXPECT_NE(text.find("\"position\": [1, 2, 0]"), std::string::npos) << text;
  EXPECT_NE(text.find("\"transform\": {\"position\": [1, 2, 0]}"), std::string::npos) << text;
  // Layout must not alter data: the text parses back to an equal document.
  EXPECT_EQ(nlohmann::json::parse(text), doc);
}

}  // namespace
