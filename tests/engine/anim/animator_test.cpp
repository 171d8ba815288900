/*
 * Drives animators through whole scenes: each test loads JSON text into the shared world, steps it
 * with fixed frame times and checks the state, the pose, the recorded event calls or the load
 * error. Most of the state machine tests share one door scene, where the probes next to the
 * animator record which events fired and in which frame. Poses are worked out from clip time,
 * which is frame time multiplied by the speed and added up over the frames. The malformed
 * controllers form a table that runs through one parameterised test, and it checks the error text
 * instead of a running world.
 */
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/render/sprite_renderer.h"
#include "tests/engine/anim/anim_fixture.h"

namespace {

// A door that slides 10 units right in 1 s when "isOpen" is set, with events along the way, and goes
// back to "Closed" when "isClose" is set.
std::string Door(float speed, const std::string& events = "[]") {
  // Both arguments are pasted into the JSON as they are, so `events` must be the text of a
  // complete JSON array. "Opening" to "Open" has no trigger, which makes it wait for the end of
  // the clip, while "*" lets "isClose" act from the other states. "Closed" and "Open" have no
  // clip, so the door stays where the last clip left it.
  return R"({"objects": [{"name": "Door", "components": [
    {"type": "AnimProbe"}, {"type": "OtherAnimProbe"},
    {"type": "Animator", "speed": )" +
         std::to_string(speed) + R"(, "controller": {
      "states": [
        {"name": "Closed"},
        {"name": "Opening", "clip": {"curves": [
          {"property": "position", "keys": [{"time": 0, "value": [0, 0]}, {"time": 1, "value": [10, 0]}]}],
          "events": )" +
         events + R"(}},
        {"name": "Open"}],
      "transitions": [
        {"from": "Closed", "to": "Opening", "trigger": "isOpen"},
        {"from": "Opening", "to": "Open"},
        {"from": "*", "to": "Closed", "trigger": "isClose"}],
      "entry": "Closed"}}]}]})";
}

using AnimatorTest = animtest::AnimWorld;

// Triggers, clip time and speed in one run: nothing moves before the trigger, and a change of
// speed counts from the next frame on.
TEST_F(AnimatorTest, ATriggerSwitchesStateAndTheClipPlaysAtTheSetSpeed) {
  ASSERT_EQ(Load(Door(2)), "");
  auto* a = Get("Door").GetComponent<engine::Animator>();
  Frames(3, 0.125f);
  EXPECT_EQ(a->CurrentState(), "Closed");
  EXPECT_EQ(Get("Door").transform.Position().x, 0);
  // The frame that takes the transition also advances the new clip. Two frames therefore give 2 x
  // 0.125 x 2 = 0.5 s of clip time; if the first were spent on switching, it would be 0.25 s.
  a->SetTrigger("isOpen");
  Frames(2, 0.125f);  // 0.25 s at speed 2: halfway through the 1 s clip
  EXPECT_EQ(a->CurrentState(), "Opening");
  // Taking a transition uses its trigger up; left set, it would open the door again after the next
  // close.
  EXPECT_FALSE(a->IsTriggerSet("isOpen"));
  EXPECT_NEAR(a->StateTime(), 0.5f, 1e-6f);
  EXPECT_NEAR(Get("Door").transform.Position().x, 5, 1e-4f);
  // Only time from here on runs at the new speed: 0.5 s + 2 x 0.125 x 0.5 = 0.625 s of clip time,
  // which is x 6.25.
  a->speed = 0.5f;
  Frames(2, 0.125f);  // another 0.125 s of clip time
  EXPECT_NEAR(Get("Door").transform.Position().x, 6.25f, 1e-4f);
  // 40 x 0.125 x 0.5 = 2.5 s of clip time, well over the 0.375 s that are left.
  Frames(40, 0.125f);
  EXPECT_EQ(a->CurrentState(), "Open");  // taken when the clip had played to its end
  EXPECT_NEAR(Get("Door").transform.Position().x, 10, 1e-4f);
}

// A trigger that no transition can use stays set across frames instead of being dropped, and only
// one transition is taken in a frame.
TEST_F(AnimatorTest, ATriggerWaitsForATransitionThatTakesIt) {
  ASSERT_EQ(Load(Door(1)), "");
  auto* a = Get("Door").GetComponent<engine::Animator>();
  a->SetTrigger("isClose");  // already closed: "*" never goes into the state it is in
  Frames(1, 0.1f);
  EXPECT_TRUE(a->IsTriggerSet("isClose"));
  a->SetTrigger("isOpen");
  // Both triggers are set now. "Closed" can only use "isOpen", and the door still shows "Opening"
  // after this frame because "isClose" has to wait for the next one.
  Frames(1, 0.1f);
  EXPECT_EQ(a->CurrentState(), "Opening");
  Frames(1, 0.1f);
  EXPECT_EQ(a->CurrentState(), "Closed");  // the waiting trigger is taken as soon as it can be
  // "isOpen" was already used up by the opening, so clearing it again must change nothing.
  a->ResetTrigger("isOpen");
  Frames(1, 0.1f);
  EXPECT_EQ(a->CurrentState(), "Closed");
}

// The loop works out for itself in which frame the state time crosses 0.5 s, then compares that
// with the frame the probe noted.
TEST_F(AnimatorTest, AnEventAtHalfASecondCallsItsMethodOnceInTheFrameThatPassesIt) {
  // The steps meet the event differently: 0.125 lands exactly on 0.5 s, 1/60 comes near it with
  // rounding, and 0.3 jumps over it from 0.3 to 0.6.
  for (float dt : {0.125f, 1.0f / 60, 0.3f}) {
    ASSERT_EQ(Load(Door(1, R"([{"time": 0.5, "component": "AnimProbe", "method": "Say", "arg": "half"}])")), "");
    auto* a = Get("Door").GetComponent<engine::Animator>();
    auto* probe = Get("Door").GetComponent<animtest::Probe>();
    a->SetTrigger("isOpen");
    std::uint64_t passing = 0;
    // The limit of 200 frames keeps a door that never opens from hanging the test; the smallest
    // step needs about 60.
    for (int i = 0; i < 200 && a->CurrentState() != "Open"; ++i) {
      // The state is checked too, since time spent in "Closed" says nothing about the clip.
      bool before = a->CurrentState() == "Opening" && a->StateTime() >= 0.5f;
      world->Frame(dt);
      // Zero means "not seen yet", so only the first crossing is kept.
      if (!before && a->StateTime() >= 0.5f && passing == 0) passing = world->GetTime().frameCount;
    }
    // This has to stop the test on a mismatch: front() below is undefined on an empty vector.
    ASSERT_EQ(probe->calls, (std::vector<std::string>{"half"})) << "step " << dt;
    EXPECT_EQ(probe->frames.front(), passing) << "step " << dt;
    // The event names "AnimProbe" as its component, so the other type must not be called although
    // both sit on the same object.
    EXPECT_EQ(Get("Door").GetComponent<animtest::OtherProbe>()->pings, 0);
  }
}

// Neither event names a component, so "Ping" reaches both probes while "Count" reaches the only
// type that registers it.
TEST_F(AnimatorTest, EventsGoToEveryComponentThatRegisteredTheMethodAndLoopsFireThemAgain) {
  ASSERT_EQ(Load(R"({"objects": [{"name": "Spinner", "components": [
    {"type": "AnimProbe"}, {"type": "OtherAnimProbe"},
    {"type": "Animator", "controller": {"states": [{"name": "Spin", "clip": {"length": 0.5, "loop": true,
      "curves": [{"property": "rotation", "keys": [{"time": 0, "value": 0}, {"time": 0.5, "value": 180}]}],
      "events": [{"time": 0, "method": "Ping"}, {"time": 0.25, "method": "Count", "arg": 7}]}}]}}]}]})"),
            "");
  Frames(10, 0.1f);  // 1 s: loops at 0, 0.5 (and 1.0 is the third start)
  auto* probe = Get("Spinner").GetComponent<animtest::Probe>();
  // In order of time: ping at 0, count at 0.25, ping at 0.5, count at 0.75 and ping at 1.0. An
  // event at time 0 fires at the first start as well as at each loop.
  EXPECT_EQ(probe->calls, (std::vector<std::string>{"ping", "count 7", "ping", "count 7", "ping"}));
  EXPECT_EQ(Get("Spinner").GetComponent<animtest::OtherProbe>()->pings, 3);
  EXPECT_NEAR(Get("Spinner").transform.Rotation(), 0, 1e-3f);  // back at the loop's start
}

// Covers two ways of holding a clip, a stopped animator and a time scale of zero. Neither may lose
// or add clip time.
TEST_F(AnimatorTest, ADisabledAnimatorStandsStillAndKeepsItsPose) {
  ASSERT_EQ(Load(Door(1)), "");
  auto* a = Get("Door").GetComponent<engine::Animator>();
  a->SetTrigger("isOpen");
  Frames(3, 0.1f);
  float x = Get("Door").transform.Position().x;
  a->Stop();
  Frames(5, 0.1f);
  EXPECT_EQ(Get("Door").transform.Position().x, x);
  // The clip goes on from 0.3 s instead of starting over, so one more frame of 0.1 s moves the
  // door exactly one unit.
  a->SetEnabled(true);
  Frames(1, 0.1f);
  EXPECT_NEAR(Get("Door").transform.Position().x, x + 1, 1e-4f);
  world->GetTime().timeScale = 0;
  Frames(5, 0.1f);
  EXPECT_NEAR(Get("Door").transform.Position().x, x + 1, 1e-4f);
}

// One clip drives four properties on two levels of children, with paths relative to the animator's
// object. "Glow" starts inactive, so its path has to be found among inactive objects too.
TEST_F(AnimatorTest, AnimatesScaleColourAlphaAndTheActiveFlagOfObjectsBelow) {
  ASSERT_EQ(Load(R"({"objects": [{"name": "Root", "components": [
    {"type": "Animator", "controller": {"states": [{"name": "Show", "clip": {"curves": [
      {"path": "Star", "property": "scale", "keys": [{"time": 0, "value": 0}, {"time": 1, "value": [2, 4]}]},
      {"path": "Star", "property": "color", "keys": [{"time": 0, "value": "#000000"}, {"time": 1, "value": "#ffffff"}]},
      {"path": "Star/Glow", "property": "alpha", "interpolation": "step", "keys": [{"time": 0, "value": 1}, {"time": 0.75, "value": 0.25}]},
      {"path": "Star/Glow", "property": "active", "keys": [{"time": 0, "value": false}, {"time": 0.4, "value": true}]}]}}]}}],
    "children": [{"name": "Star", "components": [{"type": "SpriteRenderer"}], "children": [
      {"name": "Glow", "active": false, "components": [{"type": "SpriteRenderer"}]}]}]}]})"),
            "");
  // At 0.5 s the linear curves are half-way: scale goes from 0 to [2, 4] and stands at [1, 2],
  // where the single 0 counts for both axes. The step curve still holds 1, and the active flag
  // turned true at 0.4 s.
  Frames(5, 0.1f);
  engine::SceneObject& star = Get("Star");
  EXPECT_NEAR(star.transform.LocalScale().x, 1.0f, 1e-4f);
  EXPECT_NEAR(star.transform.LocalScale().y, 2.0f, 1e-4f);
  EXPECT_NEAR(star.GetComponent<engine::SpriteRenderer>()->color.r, 0.5f, 1e-4f);
  engine::SceneObject& glow = Get("Glow");
  EXPECT_TRUE(glow.ActiveSelf());
  EXPECT_EQ(glow.GetComponent<engine::SpriteRenderer>()->color.a, 1.0f);
  // 0.8 s is past the key at 0.75 s, so the step curve has jumped to 0.25 without passing through
  // values in between.
  Frames(3, 0.1f);
  EXPECT_EQ(glow.GetComponent<engine::SpriteRenderer>()->color.a, 0.25f);
}

// Paths are looked up once, and again when the scene's structure changes: a renamed or replaced
// object is what the path names from then on.
TEST_F(AnimatorTest, ACurvePathFollowsRenamesAndReplacedObjects) {
  ASSERT_EQ(Load(R"({"objects": [{"name": "Root", "components": [
    {"type": "Animator", "controller": {"states": [{"name": "Spin", "clip": {"loop": true, "curves": [
      {"path": "Star", "property": "rotation", "keys": [{"time": 0, "value": 0}, {"time": 1, "value": 90}]}]}}]}}],
    "children": [{"name": "Star"}, {"name": "Other"}]}]})"),
            "");
  Frames(5, 0.1f);
  engine::SceneObject& star = Get("Star");
  engine::SceneObject& other = Get("Other");
  EXPECT_NEAR(star.transform.LocalRotation(), 45, 1e-3);  // half a second into the clip
  star.SetName("Moon");
  other.SetName("Star");
  // At 0.6 s the curve gives 54 degrees. The object now called "Star" gets it, and the one renamed
  // to "Moon" keeps the 45 it had.
  Frames(1, 0.1f);
  EXPECT_NEAR(star.transform.LocalRotation(), 45, 1e-3);
  EXPECT_NEAR(other.transform.LocalRotation(), 54, 1e-3);
  engine::LogCapture log;
  // The first object is called "Moon" by now, so this leaves nothing for the path to find. That is
  // logged while the world keeps running.
  world->Destroy(other);
  Frames(2, 0.1f);
  EXPECT_TRUE(log.Contains("no object 'Star' to animate"));
}

// Here the controller is a string, the path of an asset, instead of an object written into the
// scene.
TEST_F(AnimatorTest, ClipFilesAreReadFromTheAssets) {
  ASSERT_EQ(Load(R"({"objects": [{"name": "Holder", "components": [{"type": "Animator", "controller": "anim/panel_pop.json"}],
    "children": [{"name": "Panel"}]}]})"),
            "");
  auto* a = Get("Holder").GetComponent<engine::Animator>();
  // No frame has run yet: the entry state is already current after loading.
  EXPECT_EQ(a->CurrentState(), "Shown");
  a->SetTrigger("isClose");
  Frames(30, 1.0f / 60);
  EXPECT_FALSE(Get("Panel").ActiveSelf());
  a->SetTrigger("isOpen");
  Frames(1, 1.0f / 60);
  EXPECT_TRUE(Get("Panel").ActiveSelf());
}

// One malformed controller. PrintTo makes a failing case show its name instead of raw bytes.
struct BadClip {
  friend void PrintTo(const BadClip& c, std::ostream* os) { *os << c.name; }
  // Also becomes the test's name, so it must be unique and made of letters, digits and
  // underscores.
  const char* name;
  // Any JSON value, pasted in as it is: an object, or a path in its own quotes.
  const char* controller;
  // A part of the expected message, not the whole of it.
  const char* reason;
};

// Joins the table to the shared world, so a parameterised test can call Load().
class AnimatorErrors : public animtest::AnimWorld, public testing::WithParamInterface<BadClip> {};

// An error has to say where it is as well as what is wrong: the scene file, the object with its
// component field, and the reason are looked for one by one.
TEST_P(AnimatorErrors, AreSceneFileErrors) {
  std::string error = Load(std::string(R"({"objects": [{"name": "Thing", "components": [{"type": "AnimProbe"},
    {"type": "Animator", "controller": )") + GetParam().controller + "}]}]}",
                           "bad_anim.json");
  EXPECT_NE(error.find("bad_anim.json:"), std::string::npos) << error;
  EXPECT_NE(error.find("Thing: Animator.controller"), std::string::npos) << error;
  EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
}

// The numeric cases sit just outside their type. 4294967296 is 2 to the power of 32 and would wrap
// to 0 if it were cut down to a 32-bit int; 1e39 and 4e38 fit a double but exceed the largest
// float, about 3.4e38.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnimatorErrors,
    testing::Values(
        BadClip{"UnknownEventMethod", R"({"states": [{"name": "A", "clip": {"events": [{"time": 0.5, "method": "Pong"}]}}]})",
                "no component type registers a method 'Pong'"},
        BadClip{"EventArgumentOfTheWrongKind",
                R"({"states": [{"name": "A", "clip": {"events": [{"time": 0, "component": "AnimProbe", "method": "Count", "arg": "x"}]}}]})",
                "the argument does not fit AnimProbe.Count"},
        BadClip{"EventArgumentBeyondInt",
                R"({"states": [{"name": "A", "clip": {"events": [{"time": 0, "component": "AnimProbe", "method": "Count", "arg": 4294967296}]}}]})",
                "the argument does not fit AnimProbe.Count"},
        BadClip{"TransitionToAnUnknownState", R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "B", "trigger": "t"}]})",
                "no state 'B'"},
        BadClip{"KeysOutOfOrder",
                R"({"states": [{"name": "A", "clip": {"curves": [{"property": "alpha", "keys": [{"time": 1, "value": 0}, {"time": 0.5, "value": 1}]}]}}]})",
                "keys are listed in time order"},
        BadClip{"UnknownProperty",
                R"({"states": [{"name": "A", "clip": {"curves": [{"property": "size", "keys": [{"time": 0, "value": 1}]}]}}]})",
                "expected one of 'position'"},
        BadClip{"MissingClipFile", R"("anim/none.json")", "missing asset 'anim/none.json'"},
        BadClip{"KeyTimeBeyondFloat",
                R"({"states": [{"name": "A", "clip": {"curves": [{"property": "alpha", "keys": [{"time": 1e39, "value": 0}]}]}}]})",
                "expected a number within"},
        BadClip{"SpeedBeyondFloat", R"({"states": [{"name": "A", "speed": 4e38}]})", "expected a number within"}),
    [](const auto& info) { return std::string(info.param.name); });

// A clip file is parsed on its own: a number past double's range in it is a load error with its place.
TEST_F(AnimatorTest, AClipFileWithANumberBeyondDoubleIsALoadError) {
  test_support::WriteFile((temp / "huge_clip.json").string(), "{\"states\": [{\"name\": \"A\",\n \"speed\": 1e400}]}");
  // The asset store is shared by the whole process. Its root is moved only for this load and put
  // back before the check, so later tests find the default assets again.
  engine::AssetStore::Instance().SetRoot(temp.Path().string());
  std::string error = Load(R"({"objects": [{"name": "Holder", "components": [{"type": "Animator", "controller": "huge_clip.json"}]}]})");
  engine::AssetStore::Instance().SetRoot(PUTAWAY_DEFAULT_ASSETS);
  EXPECT_NE(error.find("huge_clip.json:2:11: not valid JSON (number overflow parsing '1e400')"), std::string::npos)
      << error;
}

}  // namespace
