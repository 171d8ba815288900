/*
 * Drives a World through scene loads, frames, activation changes, destruction and application
 * pauses, and checks which component hooks ran and in what order. Scenes are JSON text written to
 * a temporary file and read back through a SceneLoader. Their Recorder components append one
 * "hook:name" line per call to the static Journal, which the tests count or compare by position.
 * Hooks run inside a load, a SetActive call or a Frame, so several tests clear the journal to look
 * at one phase alone. Two tests at the end leave the journal aside and check lookups: objects by
 * name and tag, components by type and key.
 */
#include <gtest/gtest.h>

#include "support/process_temp.h"

#include <fstream>

#include "engine/core/world.h"
#include "engine/scene/scene_loader.h"
#include "recorder.h"

using engine::World;

namespace {

// Writes `json` to a temporary scene file and returns its path.
std::string SceneFile(const std::string& name, const std::string& json) {
  std::string path = test_support::ProcessTempDir() + name + ".json";
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before the path is handed to a loader. Writing the same name again replaces the earlier
  // scene.
  std::ofstream(path) << json;
  return path;
}

class LifecycleTest : public testing::Test {
 protected:
  // The journal is static and outlives each fixture, so lines left by an earlier test in the same
  // process would otherwise be counted here.
  void SetUp() override { Journal::Clear(); }
  World world;
  engine::SceneLoader loader{PUTAWAY_DEFAULT_ASSETS};
  void Load(const std::string& json) {
    std::string path = SceneFile("lifecycle", json);
    // The loader stays installed after this call, so a later LoadScene in the test goes through it
    // too. Capturing this is fine because the world is a member of the same fixture.
    world.SetSceneLoader([this](World& w, const std::string& file, engine::StagedScene& out) {
      return loader.BuildFile(w, file, out);
    });
    // An empty string means success. A failed ASSERT leaves only this helper; the calling test
    // carries on.
    ASSERT_EQ(world.LoadSceneNow(path), "");
  }
};

const char* kTwoObjects = R"({"objects": [
  {"name": "A", "components": [{"type": "Recorder"}],
   "children": [{"name": "A1", "components": [{"type": "Recorder"}]}]},
  {"name": "B", "components": [{"type": "Recorder"}]},
  {"name": "Hidden", "active": false, "components": [{"type": "Recorder"}]}
]})";

TEST_F(LifecycleTest, EveryCreationHookRunsBeforeAnyBeforeFirstFrameHook) {
  Load(kTwoObjects);
  world.Frame(1.0 / 60);
  // Both start values are impossible indexes, so the two ASSERTs can tell "no such line" from a
  // real position. Without them, a run with no hooks would pass, since -1 is less than 1 << 30.
  int lastCreate = -1, firstStart = 1 << 30;
  for (size_t i = 0; i < Journal::Lines().size(); ++i) {
    const std::string& l = Journal::Lines()[i];
    if (l.rfind("create:", 0) == 0) lastCreate = static_cast<int>(i);
    if (l.rfind("start:", 0) == 0) firstStart = std::min(firstStart, static_cast<int>(i));
  }
  ASSERT_GE(lastCreate, 0) << "no creation hook ran";
  ASSERT_LT(firstStart, 1 << 30) << "no before-first-frame hook ran";
  EXPECT_LT(lastCreate, firstStart);
  // File order, depth first.
  EXPECT_TRUE(Journal::Before("create:A", "create:A1"));
  EXPECT_TRUE(Journal::Before("create:A1", "create:B"));
}

TEST_F(LifecycleTest, FrameRunsHooksInTheContractOrder) {
  Load(kTwoObjects);
  // Drops the create and enable lines the load has already written, leaving only what the frame
  // adds.
  Journal::Clear();
  world.Frame(0.02);  // exactly one fixed step
  // Collects A's lines by their last two characters: "update:A" ends in ":A", while "update:A1"
  // ends in "A1" and is left out.
  std::vector<std::string> a;
  for (auto& l : Journal::Lines())
    if (l.size() > 2 && l.substr(l.size() - 2) == ":A") a.push_back(l);
  // No "fixed:A" appears although a fixed step fits in this frame, because A had not started when
  // that step was due.
  EXPECT_EQ(a, (std::vector<std::string>{"start:A", "update:A", "late:A"}));
  // Fixed-step hooks come before per-frame hooks once started.
  Journal::Clear();
  world.Frame(0.02);
  a.clear();
  for (auto& l : Journal::Lines())
    if (l.size() > 2 && l.substr(l.size() - 2) == ":A") a.push_back(l);
  EXPECT_EQ(a, (std::vector<std::string>{"fixed:A", "update:A", "late:A"}));
}

TEST_F(LifecycleTest, ObjectLoadedInactiveRunsNoHookUntilActivated) {
  Load(kTwoObjects);
  for (int i = 0; i < 3; ++i) world.Frame(1.0 / 60);
  EXPECT_EQ(Journal::Count("create:Hidden"), 0);
  EXPECT_EQ(Journal::Count("update:Hidden"), 0);
  // Creation and enabling happen inside SetActive itself, as no frame runs before the next two
  // checks. The start hook waits for the following frame.
  world.Find("Hidden")->SetActive(true);
  EXPECT_EQ(Journal::Count("create:Hidden"), 1);
  EXPECT_EQ(Journal::Count("enable:Hidden"), 1);
  world.Frame(1.0 / 60);
  EXPECT_EQ(Journal::Count("start:Hidden"), 1);
  EXPECT_EQ(Journal::Count("update:Hidden"), 1);
  // Deactivating and activating again enables again but never creates twice.
  world.Find("Hidden")->SetActive(false);
  world.Find("Hidden")->SetActive(true);
  EXPECT_EQ(Journal::Count("create:Hidden"), 1);
  EXPECT_EQ(Journal::Count("disable:Hidden"), 1);
  EXPECT_EQ(Journal::Count("enable:Hidden"), 2);
}

TEST_F(LifecycleTest, ComponentAddedToADeactivatedObjectIsCreatedAtItsNextActivation) {
  engine::SceneObject& object = world.CreateObject("Later");
  world.Frame(1.0 / 60);
  object.SetActive(false);
  // The object has already been through an active frame, yet the new component gets no creation
  // hook here, because its object is inactive at this moment.
  object.AddComponent<Recorder>();
  EXPECT_EQ(Journal::Count("create:Later"), 0);
  object.SetActive(true);
  EXPECT_EQ(Journal::Count("create:Later"), 1);
  EXPECT_EQ(Journal::Count("enable:Later"), 1);
  world.Frame(1.0 / 60);
  EXPECT_EQ(Journal::Count("start:Later"), 1);
  EXPECT_EQ(Journal::Count("update:Later"), 1);
}

TEST_F(LifecycleTest, DisabledComponentGetsNoPerFrameCallAndStartsWhenEnabled) {
  Load(R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "enabled": false}]}]})");
  world.Frame(1.0 / 60);
  // The object is active, so its disabled component is still created; only the start and per-frame
  // hooks are held back.
  EXPECT_EQ(Journal::Count("create:A"), 1);
  EXPECT_EQ(Journal::Count("start:A"), 0);
  EXPECT_EQ(Journal::Count("update:A"), 0);
  world.Find("A")->GetComponent<Recorder>()->SetEnabled(true);
  world.Frame(1.0 / 60);
  EXPECT_EQ(Journal::Count("start:A"), 1);
  EXPECT_EQ(Journal::Count("update:A"), 1);
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrameAndHandlesTurnFalse) {
  Load(kTwoObjects);
  world.Frame(1.0 / 60);
  engine::SceneObject* a = world.Find("A");
  engine::Ref<engine::SceneObject> ref(a);
  // Refers to a component on the child object, so it turns false only if destroying A reaches both
  // the child and what the child carries.
  engine::Ref<Recorder> child(world.Find("A1")->GetComponent<Recorder>());
  EXPECT_TRUE(ref.PointsAt(a));
  EXPECT_FALSE(ref.PointsAt(world.Find("B")));
  world.Destroy(*a);
  EXPECT_TRUE(ref.IsValid());  // still there until the frame ends
  Journal::Clear();
  world.Frame(1.0 / 60);
  EXPECT_EQ(Journal::Count("update:A"), 1);  // ran in its last frame
  // From here on the pointer a dangles: it may be compared as an address but not dereferenced.
  EXPECT_FALSE(ref.IsValid());
  EXPECT_TRUE(ref == nullptr);
  EXPECT_FALSE(ref.PointsAt(a));  // the same address, but what lived there is gone (it may be reused)
  EXPECT_FALSE(child);  // children go with their parent
  EXPECT_EQ(Journal::Count("destroy:A1"), 1);
  EXPECT_TRUE(Journal::Before("disable:A", "destroy:A"));
  EXPECT_EQ(world.Find("A"), nullptr);
}

// Both go in the same end-of-frame pass; the second must not be read after the first erase freed it
// (the sanitizer build sees such a read).
TEST_F(LifecycleTest, TwoComponentsOfOneObjectDestroyedInOneFrameBothGoAndTheRestStays) {
  Load(R"({"objects": [{"name": "A", "components": [{"type": "Recorder"}, {"type": "Recorder"}, {"type": "Recorder"}]}]})");
  world.Frame(1.0 / 60);
  engine::SceneObject* a = world.Find("A");
  // These are plain pointers. After the next frame only recorders[1] still points at a live
  // component.
  auto recorders = a->GetComponents<Recorder>();
  ASSERT_EQ(recorders.size(), 3u);
  world.Destroy(*recorders[0]);
  world.Destroy(*recorders[2]);
  Journal::Clear();
  world.Frame(1.0 / 60);
  // All three recorders write the same "destroy:A" line, so the count gives the number of
  // components destroyed.
  EXPECT_EQ(Journal::Count("destroy:A"), 2);
  ASSERT_EQ(a->Components().size(), 1u);
  EXPECT_EQ(a->Components()[0].get(), recorders[1]);
  Journal::Clear();
  world.Frame(1.0 / 60);
  EXPECT_EQ(Journal::Count("update:A"), 1);  // the one left
}

TEST_F(LifecycleTest, ApplicationPauseNotifiesAndStopsFrames) {
  Load(kTwoObjects);
  world.Frame(1.0 / 60);
  double clock = world.GetTime().time;
  Journal::Clear();
  world.SetApplicationPaused(true);
  world.Frame(1.0 / 60);
  world.Frame(1.0 / 60);
  EXPECT_EQ(Journal::Count("pause:A"), 1);
  EXPECT_EQ(Journal::Count("update:A"), 0);
  // Exact equality is intended: a paused frame must leave the clock untouched, not merely advance
  // it a little.
  EXPECT_EQ(world.GetTime().time, clock);
  world.SetApplicationPaused(false);
  world.Frame(1.0 / 60);
  EXPECT_EQ(Journal::Count("resume:A"), 1);
  EXPECT_EQ(Journal::Count("update:A"), 1);
}

TEST_F(LifecycleTest, SceneLoadHappensAtTheNextFrameAndKeepsPersistentObjects) {
  // Needs a file name of its own, because Load writes to "lifecycle" and would overwrite it.
  std::string second = SceneFile("second", R"({"objects": [{"name": "C", "components": [{"type": "Recorder"}]}]})");
  Load(R"({"objects": [{"name": "Keep", "persistent": true, "components": [{"type": "Recorder"}]},
                       {"name": "Go", "components": [{"type": "Recorder"}]}]})");
  world.Frame(1.0 / 60);
  world.LoadScene(second);
  EXPECT_NE(world.Find("Go"), nullptr);  // nothing changes inside the requesting frame
  Journal::Clear();
  world.Frame(1.0 / 60);
  EXPECT_EQ(world.Find("Go"), nullptr);
  EXPECT_NE(world.Find("Keep"), nullptr);
  EXPECT_NE(world.Find("C"), nullptr);
  EXPECT_EQ(world.ActiveSceneName(), second);
  EXPECT_TRUE(Journal::Before("destroy:Go", "create:C"));
  // The journal was cleared after Keep's first creation, so zero here means the scene change did
  // not create it again.
  EXPECT_EQ(Journal::Count("create:Keep"), 0);
  EXPECT_EQ(Journal::Count("update:Keep"), 1);
}

TEST_F(LifecycleTest, FailedSceneLoadKeepsTheOldSceneAndRunsNoHook) {
  // The valid Recorder comes before the unknown type, so a loader that ran hooks while still
  // reading the object would leave a "create:X" line.
  std::string bad = SceneFile("bad", R"({"objects": [{"name": "X", "components": [{"type": "Recorder"}, {"type": "Nope"}]}]})");
  Load(kTwoObjects);
  world.Frame(1.0 / 60);
  std::string failure;
  world.sceneLoadFailed.AddListener([&](const std::string& e) { failure = e; });
  Journal::Clear();
  engine::LogCapture quiet;
  quiet.ExpectErrors();
  world.LoadScene(bad);
  world.Frame(1.0 / 60);
  EXPECT_NE(failure.find("unknown component type 'Nope'"), std::string::npos) << failure;
  EXPECT_NE(world.Find("A"), nullptr);
  EXPECT_EQ(Journal::Count("create:X"), 0);
}

TEST_F(LifecycleTest, FindByTagAndNameIncludePersistentObjects) {
  Load(R"({"objects": [{"name": "Registry", "tag": "Services", "persistent": true},
                       {"name": "Thing", "tag": "Data"}]})");
  EXPECT_EQ(world.FindWithTag("Services")->Name(), "Registry");
  EXPECT_EQ(world.Find("Thing")->Tag(), "Data");
  EXPECT_EQ(world.FindWithTag("Params"), nullptr);
}

// GetComponent of a final type compares keys; a component attached without a key (a type-erased
// creator that did not know its type) is still found, and does not hide a keyed one after it.
struct KeyedLeaf final : engine::Component {};
struct OtherLeaf final : engine::Component {};

TEST_F(LifecycleTest, GetComponentFindsKeyedAndKeylessComponentsInOrder) {
  engine::SceneObject& o = world.CreateObject("O");
  o.Attach(std::make_unique<OtherLeaf>(), 0);  // no key
  // A keyless component must be matched by its real type: the OtherLeaf attached above is not
  // taken for a KeyedLeaf.
  EXPECT_EQ(o.GetComponent<KeyedLeaf>(), nullptr);
  auto& keyed = o.AddComponent<KeyedLeaf>();
  EXPECT_EQ(o.GetComponent<KeyedLeaf>(), &keyed);
  EXPECT_NE(o.GetComponent<OtherLeaf>(), nullptr);

  engine::SceneObject& p = world.CreateObject("P");
  auto& keyless = static_cast<KeyedLeaf&>(p.Attach(std::make_unique<KeyedLeaf>(), 0));
  p.AddComponent<KeyedLeaf>();
  EXPECT_EQ(p.GetComponent<KeyedLeaf>(), &keyless);  // the first of the type, key or none
  EXPECT_EQ(p.GetComponent<OtherLeaf>(), nullptr);

  // Asked for as const, and by key alone: a keyless component before the keyed one makes the search by
  // key give up; an object without the type has none.
  EXPECT_EQ(o.GetComponent<const KeyedLeaf>(), &keyed);
  const KeyedLeaf* found = nullptr;
  // False means that the keys alone cannot settle the question, not that the component is absent:
  // o does hold a KeyedLeaf, behind the keyless OtherLeaf.
  EXPECT_FALSE(o.GetKeyedComponent(found));
  engine::SceneObject& q = world.CreateObject("Q");
  const OtherLeaf* none = nullptr;
  // True with a null result is the definite "none", as q has no components yet. Callers must check
  // the return value before trusting the pointer.
  ASSERT_TRUE(q.GetKeyedComponent(none));
  EXPECT_EQ(none, nullptr);
  auto& only = q.AddComponent<KeyedLeaf>();
  ASSERT_TRUE(q.GetKeyedComponent(found));
  EXPECT_EQ(found, &only);
}

}  // namespace
