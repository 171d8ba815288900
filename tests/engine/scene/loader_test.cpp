/*
 * Writes small scene files to a temporary directory, runs them through the loader and checks
 * either the committed objects or the single error message that comes back. The fixture's Build
 * turns JSON text into a file and fills a StagedScene, returning an empty string on success. A
 * good scene has to be committed before the world can be searched, while a refused one must leave
 * both the staged scene and the world empty. The asset store is a process-wide instance, so its
 * root is state shared between tests and is set again before each one.
 */
#include <gtest/gtest.h>

#include "support/process_temp.h"

#include <fstream>

#include "engine/core/world.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/scene_template.h"
#include "engine/scene/type_registry.h"

namespace {

// A component with one field of every kind the loader reads.
class Fields : public engine::Component {
 public:
  int count = 0;
  float speed = 0;
  bool flag = false;
  std::string text;
  engine::Vec3 point;
  engine::Ref<engine::SceneObject> target;
  engine::Ref<engine::SpriteRenderer> renderer;
  std::vector<engine::Ref<engine::SceneObject>> list;
  std::string required;
  // Required differs from Field in what a missing key means: the MissingRequired case expects an
  // error for "required" alone. An empty string counts as present, which is why the other error
  // cases pass "required": "" and still reach the fault they are about.
  static void Reflect(engine::TypeBuilder<Fields>& t) {
    t.Field("count", &Fields::count)
        .Field("speed", &Fields::speed)
        .Field("flag", &Fields::flag)
        .Field("text", &Fields::text)
        .Field("point", &Fields::point)
        .Field("target", &Fields::target)
        .Field("renderer", &Fields::renderer)
        .Field("list", &Fields::list)
        .Required("required", &Fields::required);
  }
};
PUTAWAY_REGISTER_COMPONENT(Fields)

std::string Write(const std::string& name, const std::string& text) {
  // The name is appended directly, so the directory string has to end in a separator for the file
  // to land inside it.
  std::string path = test_support::ProcessTempDir() + name;
  // The temporary stream is destroyed at the end of this statement, so the file is flushed and
  // closed before a loader opens it. Binary mode keeps line ends and the byte count exactly as
  // given, which the size and line checks rely on.
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

struct LoaderTest : testing::Test {
  engine::World world;
  engine::SceneLoader loader{PUTAWAY_DEFAULT_ASSETS};
  void SetUp() override {
    // A test that moves the shared root would otherwise affect the next one, so the default is
    // restored here and not assumed.
    engine::AssetStore::Instance().SetRoot(PUTAWAY_DEFAULT_ASSETS);
    engine::RegisterTemplateAssets();
  }
  // Each call overwrites the same scene.json, the name the error tests look for in the message.
  std::string Build(const std::string& text, engine::StagedScene& out) {
    return loader.BuildFile(world, Write("scene.json", text), out);
  }
};

// The target "Shelf/Book" and the id "#art" both point at an object that stands later in the file,
// so references can be resolved only after all objects have been read. The renderer field names an
// object too, and the loader has to pick the SpriteRenderer on it.
TEST_F(LoaderTest, ReadsFieldsAndResolvesReferencesAnywhereInTheFile) {
  engine::StagedScene staged;
  std::string error = Build(R"({"objects": [
    {"name": "Room", "transform": {"position": [1, 2], "rotation": 90, "scale": [2, 2]}, "children": [
      {"name": "Obj", "layer": 3, "tag": "Thing", "components": [{"type": "Fields", "count": 7, "speed": 1.5,
        "flag": true, "text": "hi", "point": [1, 2, 3], "target": "Shelf/Book", "renderer": "#art",
        "list": ["Room", "Shelf"], "required": "yes"}]}]},
    {"name": "Shelf", "children": [{"name": "Book", "id": "art",
      "components": [{"type": "SpriteRenderer", "sprite": "sprites/paper.svg", "sortingOrder": 4}]}]}
  ]})", staged);
  ASSERT_EQ(error, "");
  // The staged objects move into the world here; staged must not be read after this.
  world.Commit(std::move(staged));
  auto* obj = world.Find("Obj");
  auto* f = obj->GetComponent<Fields>();
  EXPECT_EQ(f->count, 7);
  EXPECT_FLOAT_EQ(f->speed, 1.5f);
  EXPECT_TRUE(f->flag);
  EXPECT_EQ(f->text, "hi");
  EXPECT_EQ(f->point, (engine::Vec3{1, 2, 3}));
  EXPECT_EQ(f->target->Name(), "Book");
  EXPECT_EQ(f->renderer->sortingOrder, 4);
  // An assertion and not an expectation, since the next line indexes the second element.
  ASSERT_EQ(f->list.size(), 2u);
  EXPECT_EQ(f->list[1]->Name(), "Shelf");
  EXPECT_EQ(obj->Layer(), 3);
  EXPECT_EQ(obj->Tag(), "Thing");
  EXPECT_NEAR(world.Find("Room")->transform.Rotation(), 90, 1e-4);
}

// One refused file. The name becomes part of the test's name, so it must be unique and hold only
// letters, digits and underscores. PrintTo makes failures show that name in place of a dump of the
// struct.
struct BadFile {
  friend void PrintTo(const BadFile& c, std::ostream* os) { *os << c.name; }
  const char* name;
  std::string text;
  std::vector<std::string> parts;  // every part must be in the one message
};

class LoaderErrorTest : public LoaderTest, public testing::WithParamInterface<BadFile> {};

// Build returns one string, so the file name and all the listed parts have to appear in that same
// message. The last two checks hold even when the fault comes after an object that was valid by
// itself.
TEST_P(LoaderErrorTest, GivesOneMessageWithFilePlaceObjectAndFieldAndBuildsNothing) {
  const BadFile& bad = GetParam();
  engine::StagedScene staged;
  engine::LogCapture log;
  std::string error = Build(bad.text, staged);
  ASSERT_FALSE(error.empty());
  EXPECT_NE(error.find("scene.json"), std::string::npos) << error;
  for (const std::string& part : bad.parts) EXPECT_NE(error.find(part), std::string::npos) << error;
  EXPECT_TRUE(staged.objects.empty());
  EXPECT_EQ(world.ObjectCount(), 0);
}

// The result is valid JSON at any depth, so only the nesting can be refused. Deep(2) gives
// {"objects": [{"name": "n", "children": [{"name": "n", "children": []}]}]}: two openings, two
// closings, then the outer pair.
std::string Deep(int levels) {
  std::string s = R"({"objects": [)";
  for (int i = 0; i < levels; ++i) s += R"({"name": "n", "children": [)";
  for (int i = 0; i < levels; ++i) s += "]}";
  return s + "]}";
}

INSTANTIATE_TEST_SUITE_P(
    Table, LoaderErrorTest,
    testing::Values(
        BadFile{"BadJson", "{\"objects\": [\n  {\"name\": \"A\",,}\n]}", {":2:", "syntax error"}},
        BadFile{"UnknownType", R"({"objects": [{"name": "A", "components": [
          {"type": "Nope"}]}]})", {":2:", "A", "unknown component type 'Nope'"}},
        BadFile{"UnknownField", R"({"objects": [{"name": "A", "components": [{"type": "Fields", "required": "",
          "colour": 1}]}]})", {":2:", "A", "Fields.colour", "unknown field 'colour'"}},
        BadFile{"MistypedField", R"({"objects": [{"name": "Room", "children": [{"name": "B", "components": [
          {"type": "Fields", "required": "", "count": "three"}]}]}]})", {"Room/B", "Fields.count", "expected an integer"}},
        BadFile{"MissingRequired", R"({"objects": [{"name": "A", "components": [{"type": "Fields"}]}]})",
                {"A", "missing required field 'required'"}},
        BadFile{"UnresolvedReference", R"({"objects": [{"name": "A", "components": [
          {"type": "Fields", "required": "", "target": "Room/Shelf"}]}]})", {":2:", "Fields.target", "no object 'Room/Shelf'"}},
        BadFile{"WrongComponentOnTarget", R"({"objects": [{"name": "A", "components": [
          {"type": "Fields", "required": "", "renderer": "A"}]}]})", {"Fields.renderer", "no component"}},
        BadFile{"MissingAsset", R"({"objects": [{"name": "A", "components": [
          {"type": "SpriteRenderer", "sprite": "sprites/none.svg"}]}]})", {"SpriteRenderer.sprite", "missing asset"}},
        BadFile{"AssetOutsideTheAssets", R"({"objects": [{"name": "A", "components": [
          {"type": "SpriteRenderer", "sprite": "../CMakeLists.txt"}]}]})", {"leaves the assets directory"}},
        BadFile{"MissingName", R"({"objects": [{"components": []}]})", {"missing required field 'name'"}},
        BadFile{"UnknownObjectField", R"({"objects": [{"name": "A", "colour": 2}]})", {"A", "unknown field 'colour'"}},
        BadFile{"NotAScene", R"([1, 2])", {"expected an object"}},
        BadFile{"DeepNesting", Deep(200), {"nested deeper than 64"}},
        // Numbers the parser or a narrowing cast would get wrong: each is refused at its place.
        BadFile{"NumberBeyondDouble", "{\"comment\": [1,\n 1e400], \"objects\": []}",
                {":2:2:", "number overflow parsing '1e400'"}},
        BadFile{"PositionBeyondFloat", R"({"objects": [{"name": "A", "transform": {"position": [1e39, 0]}}]})",
                {"A", "transform", "expected a number within", "[/objects/0/transform/position/0]"}},
        BadFile{"FloatFieldBeyondFloat", R"({"objects": [{"name": "A", "components": [
          {"type": "Fields", "required": "", "speed": -3.5e38}]}]})", {"Fields.speed", "expected a number within"}},
        BadFile{"IntFieldBeyondInt", R"({"objects": [{"name": "A", "components": [
          {"type": "Fields", "required": "", "count": 4294967296}]}]})",
                {"Fields.count", "expected an integer from -2147483648 to 2147483647"}},
        BadFile{"IntFieldBeyondInt64", R"({"objects": [{"name": "A", "components": [
          {"type": "Fields", "required": "", "count": 18446744073709551615}]}]})", {"Fields.count", "expected an integer"}},
        BadFile{"LayerBeyondInt", R"({"objects": [{"name": "A", "layer": 4294967296}]})", {"expected an integer layer 0-31"}},
        BadFile{"FormatBeyondInt", R"({"format": 4294967297, "objects": []})", {"unsupported format"}}),
    [](const testing::TestParamInfo<BadFile>& info) { return std::string(info.param.name); });

// The content is nothing but spaces, which is no valid JSON either, so getting the size message
// shows that the size is judged before the text is parsed.
TEST_F(LoaderTest, RefusesAFileLargerThanTheCap) {
  std::string big(engine::kMaxSceneFileBytes + 10, ' ');
  engine::StagedScene staged;
  std::string error = Build(big, staged);
  EXPECT_NE(error.find("larger than"), std::string::npos) << error;
}

TEST_F(LoaderTest, TemplateClonesRemapReferencesToTheClone) {
  std::string dir = std::string(PUTAWAY_DEFAULT_ASSETS);
  // Inside a template, a reference path starts at the template's own root, here "Card".
  Write("tmpl.json", R"({"object": {"name": "Card", "components": [{"type": "Fields", "required": "x",
    "target": "Card/Star"}], "children": [{"name": "Star"}]}})");
  std::string err;
  // Asset paths are relative to the root, so it has to move to where tmpl.json was written before
  // the load.
  engine::AssetStore::Instance().SetRoot(test_support::ProcessTempDir());
  engine::RegisterTemplateAssets();
  auto t = engine::AssetStore::Instance().Load<const engine::SceneTemplate>("tmpl.json", err);
  ASSERT_TRUE(t) << err;
  engine::SceneObject* a = engine::Instantiate(world, *t);
  // A second clone of the same template shows that a reference leads to the clone's own Star and
  // not to one shared by both.
  engine::SceneObject* b = engine::Instantiate(world, *t);
  ASSERT_TRUE(a && b);
  // Compares addresses, because both Stars have the same name and a name check could not tell them
  // apart.
  EXPECT_EQ(a->GetComponent<Fields>()->target.Get(), &a->transform.GetChild(0)->Object());
  EXPECT_EQ(b->GetComponent<Fields>()->target.Get(), &b->transform.GetChild(0)->Object());
  // LoaderTest has no TearDown, so the test puts the root back itself.
  engine::AssetStore::Instance().SetRoot(dir);
}

}  // namespace
