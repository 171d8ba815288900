// Template instances that set their components' fields: the values win over the template's, references
// in them name objects of the including file, and their errors point at the instance in that file.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/world.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/scene_template.h"
#include "engine/scene/type_registry.h"
#include "support/process_temp.h"

namespace {

// A component with plain fields, one reference and one required field, so that an override can hit
// each of these kinds. Its defaults, 0 and empty, differ from the values in kCard, so a template
// value that got lost would show.
class Probe : public engine::Component {
 public:
  int count = 0;
  std::string label;
  std::string required;
  engine::Ref<engine::SceneObject> target;
  static void Reflect(engine::TypeBuilder<Probe>& t) {
    t.Field("count", &Probe::count)
        .Field("label", &Probe::label)
        .Field("target", &Probe::target)
        .Required("required", &Probe::required);
  }
};
PUTAWAY_REGISTER_COMPONENT(Probe)

std::string Write(const std::string& name, const std::string& text) {
  // The directory is also the asset root during these tests, so a file written here can be named
  // as a template by its bare name.
  std::string path = test_support::ProcessTempDir() + name;
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

// Two Probes on the root (the second points into the template), one on a child; "required" is left to
// the instance.
const char* kCard = R"({"object": {"name": "Card", "layer": 8, "components": [
  {"type": "Probe", "count": 1, "label": "first"},
  {"type": "Probe", "count": 2, "label": "second", "target": "Card/Face", "required": "t"}],
 "children": [{"name": "Face", "components": [{"type": "Probe", "label": "face", "required": "t"}]}]}})";

// The staged scene and the scene's path are members, so a test can look at both after Build
// returns. Each test gets a new fixture and therefore starts with nothing staged.
struct TemplateOverrideTest : testing::Test {
  engine::World world;
  engine::SceneLoader loader{PUTAWAY_DEFAULT_ASSETS};
  engine::StagedScene staged;
  std::string scenePath;
  void SetUp() override {
    engine::AssetStore::Instance().SetRoot(test_support::ProcessTempDir());
    engine::RegisterTemplateAssets();
    // The template is on disk before a test builds a scene that names it.
    Write("card.json", kCard);
  }
  void TearDown() override { engine::AssetStore::Instance().SetRoot(PUTAWAY_DEFAULT_ASSETS); }
  // Keeps the full path because the error tests compare it with the start of the message.
  std::string Build(const std::string& text) {
    scenePath = Write("overrides.json", text);
    return loader.BuildFile(world, scenePath, staged);
  }
  // The index counts the Probes in component order: on an instance of the card 0 and 1 are the
  // template's, and 2 is the one the instance adds.
  static Probe* ProbeOf(engine::SceneObject& o, std::size_t i) { return o.GetComponents<Probe>().at(i); }
};

// A key in "set" picks a component: "Probe" is the first on the root, "Probe[1]" the second, and
// "Face/Probe" the one on the child Face. Paths in these values start at the scene's roots, as in
// "Room/Basket". The instance's own component reaches into the template through the new name,
// "Room/7/Face".
TEST_F(TemplateOverrideTest, SetFieldsWinAndTheirReferencesNameObjectsOfTheIncludingFile) {
  ASSERT_EQ(Build(R"({"objects": [
    {"name": "Room", "children": [
      {"name": "Basket"},
      {"name": "7", "template": "card.json", "transform": {"position": [1, 2]},
       "set": {"Probe": {"count": 10, "target": "Room/Basket", "required": "given"},
               "Probe[1]": {"label": "changed"},
               "Face/Probe": {"target": "#shelf"}},
       "components": [{"type": "Probe", "required": "own", "target": "Room/7/Face"}]}]},
    {"name": "Shelf", "id": "shelf"}]})"),
            "");
  world.Commit(std::move(staged));
  engine::SceneObject& card = *world.Find("7");
  ASSERT_EQ(card.GetComponents<Probe>().size(), 3u);  // the template's two, then the instance's own
  EXPECT_EQ(ProbeOf(card, 0)->count, 10);
  EXPECT_EQ(ProbeOf(card, 0)->label, "first");  // not set: the template's value stays
  EXPECT_EQ(ProbeOf(card, 0)->required, "given");
  EXPECT_EQ(ProbeOf(card, 0)->target.Get(), world.Find("Basket"));
  EXPECT_EQ(ProbeOf(card, 1)->label, "changed");
  // Only the label of this Probe was set, so the count of 2 has to survive.
  EXPECT_EQ(ProbeOf(card, 1)->count, 2);
  // The template's own reference names its root by the template's name although the instance renamed it.
  EXPECT_EQ(ProbeOf(card, 1)->target.Get(), world.Find("Face"));
  // "#shelf" is used before the object with that id appears in the file, so overrides are resolved
  // as late as other references.
  EXPECT_EQ(world.Find("Face")->GetComponent<Probe>()->target.Get(), world.Find("Shelf"));
  EXPECT_EQ(ProbeOf(card, 2)->target.Get(), world.Find("Face"));
  EXPECT_EQ(card.Layer(), 8);
  EXPECT_EQ(card.transform.LocalPosition(), (engine::Vec3{1, 2, 0}));
}

// One refused override. The set is raw JSON text that is spliced into the scene, so it can have
// any shape, including a wrong one.
struct BadOverride {
  const char* name;
  std::string set;  // the instance's "set", on line 3 of the scene
  std::vector<std::string> parts;
  friend void PrintTo(const BadOverride& b, std::ostream* os) { *os << b.name; }
};

class TemplateOverrideErrorTest : public TemplateOverrideTest, public testing::WithParamInterface<BadOverride> {};

TEST_P(TemplateOverrideErrorTest, IsReportedAtTheOverrideInTheIncludingFile) {
  const BadOverride& bad = GetParam();
  std::string error = Build("{\"objects\": [\n  {\"name\": \"Room\", \"children\": [\n    {\"name\": \"3\", "
                            "\"template\": \"card.json\", \"set\": " +
                            bad.set + "}]}]}");
  ASSERT_FALSE(error.empty());
  // rfind with position 0 can match only at the very start, so this checks that the message begins
  // with the scene's path and line.
  EXPECT_EQ(error.rfind(scenePath + ":3:", 0), 0u) << error;  // the scene's file and line, not the template's
  EXPECT_NE(error.find("Room/3"), std::string::npos) << error;
  for (const std::string& part : bad.parts) EXPECT_NE(error.find(part), std::string::npos) << error;
  EXPECT_TRUE(staged.objects.empty());
}

// The bracketed parts are JSON pointers with zero-based indices; a slash inside a key is written
// ~1, so "Back/Probe" appears as Back~1Probe. Most rows give the first Probe its required field,
// which keeps that omission from being the error. "Probe[2]" is one past the template's two.
// "Room/Card/Face" fails because the instance is called "3" in the scene, and the template's name
// does not work from outside.
INSTANTIATE_TEST_SUITE_P(
    Table, TemplateOverrideErrorTest,
    testing::Values(
        BadOverride{"UnknownField", R"({"Probe": {"required": "x", "colour": 1}})",
                    {"Probe.colour", "unknown field 'colour'", "[/objects/0/children/0/set/Probe/colour]"}},
        BadOverride{"MistypedField", R"({"Probe": {"required": "x", "count": "ten"}})",
                    {"Probe.count", "expected an integer", "[/objects/0/children/0/set/Probe/count]"}},
        BadOverride{"UnresolvableReference", R"({"Probe": {"required": "x", "target": "Room/Card/Face"}})",
                    {"Probe.target", "no object 'Room/Card/Face'", "[/objects/0/children/0/set/Probe/target]"}},
        BadOverride{"NoSuchComponent", R"({"Probe": {"required": "x"}, "Probe[2]": {"count": 1}})",
                    {"has no Probe[2] on its root", "[/objects/0/children/0/set/Probe[2]]"}},
        BadOverride{"NoSuchChild", R"({"Probe": {"required": "x"}, "Back/Probe": {"count": 1}})",
                    {"has no Probe on 'Back'", "[/objects/0/children/0/set/Back~1Probe]"}},
        BadOverride{"UnknownType", R"({"Nope": {"count": 1}})", {"unknown component type 'Nope'"}},
        BadOverride{"BadIndex", R"({"Probe[x]": {"count": 1}})", {"Type[n]"}},
        BadOverride{"NotAnObject", R"({"Probe": 3})", {"expected an object of Probe's fields"}}),
    [](const testing::TestParamInfo<BadOverride>& info) { return std::string(info.param.name); });

TEST_F(TemplateOverrideTest, ARequiredFieldLeftToTheInstanceIsReportedAtTheInstanceThatMissesIt) {
  std::string error = Build("{\"objects\": [\n  {\"name\": \"Room\"},\n  {\"name\": \"A\", \"template\": \"card.json\"}]}");
  EXPECT_EQ(error.rfind(scenePath + ":3:", 0), 0u) << error;
  EXPECT_NE(error.find("A: missing required field 'required' of Probe"), std::string::npos) << error;
  EXPECT_NE(error.find("\"set\": {\"Probe\": {\"required\": ...}}"), std::string::npos) << error;
  EXPECT_NE(error.find("[/objects/1]"), std::string::npos) << error;
}

}  // namespace
