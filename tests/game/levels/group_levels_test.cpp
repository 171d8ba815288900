// The group levels' rules, as a table: each case is a level scene (a shipped level or a small fixture),
// a sequence of pointer gestures and other steps, and what must hold after each step and at the end.
// The gestures go through the real input path: a press, moves and a release of the primary pointer.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/render/sprite_renderer.h"
#include "game/levels/scene4_controller.h"
#include "game/levels/scene6_controller.h"
#include "game/toolkit/move_gameobject.h"
#include "level_fixture.h"

namespace {

// One action of a case. The kind decides which of the other fields are read, and the helpers below
// fill them by position, so a field added or moved here shifts the values in those helpers too.
struct Step {
  enum class Kind { Place, MoveTo, Slide, TimeScale, Rename, Wait } kind;
  std::string object;              // an object path as the scene file writes it
  std::string target;              // Place: the place's path; Rename: the new name
  engine::Vec3 press{0, 0, 0};     // Place: where to press, from the object's pivot; MoveTo: where to go
  float value = 0;                 // Slide: distance along x; TimeScale: the scale; Wait: frames
  std::optional<bool> wonAfter{};  // the won flag right after the step's last frame
  // Slide: the won flag in the first frame in which the garment is within reach of its hook
  std::optional<bool> wonWhenReached{};
};

// One expectation on the state after the last step. As in Step, the helpers fill the fields by
// position and Verify reads just those that the kind uses.
struct Check {
  enum class Kind { Won, ParentIs, Pickable, Draggable, LocalX, SoundCount, DrawOrder, WorldAt } kind;
  std::string object;
  std::string target;  // ParentIs: the parent's path
  float value = 0;     // LocalX, SoundCount, DrawOrder; Pickable, Draggable and Won: 1 or 0
  engine::Vec3 at{0, 0, 0};
  float tolerance = 1e-4f;  // LocalX
};

struct LevelCase {
  const char* name;
  const char* scene;
  std::vector<Step> steps;
  std::vector<Check> checks;
  int warnings = 0;  // warning lines expected in the whole run
};

// GoogleTest finds this overload through the namespace of LevelCase and prints a failing case by
// its name; without it the parameter would be dumped as raw bytes.
void PrintTo(const LevelCase& c, std::ostream* os) { *os << c.name; }

// The press offset moves both ends of the drag, so the object still travels from its own pivot to
// the place's pivot. With {-1.6, -1.2} the pointer goes down 1.6 left of and 1.2 below the pivot,
// which lets a step grab an object where nothing else lies over it. An empty won leaves the flag
// unchecked after the step.
Step Place(std::string object, std::string place, std::optional<bool> won = {}, engine::Vec3 press = {0, 0, 0}) {
  return {Step::Kind::Place, std::move(object), std::move(place), press, 0, won};
}
// The destination travels in the press field and is a world position, not an offset as it is for
// Place.
Step MoveTo(std::string object, engine::Vec3 to) { return {Step::Kind::MoveTo, std::move(object), "", to}; }
// The empty braces skip wonAfter, so the expectation lands in wonWhenReached and is tested in the
// middle of the drag instead of after it.
Step Slide(std::string object, float dx, std::optional<bool> wonWhenReached = {}) {
  return {Step::Kind::Slide, std::move(object), "", {0, 0, 0}, dx, {}, wonWhenReached};
}
Step TimeScale(float s) { return {Step::Kind::TimeScale, "", "", {0, 0, 0}, s}; }
Step Rename(std::string object, std::string name) { return {Step::Kind::Rename, std::move(object), std::move(name)}; }
// The frame count is stored as a float and cast back to int in Run; whole numbers of this size
// survive that exactly.
Step Wait(int frames, std::optional<bool> won = {}) { return {Step::Kind::Wait, "", "", {0, 0, 0}, float(frames), won}; }

Check Won(bool won) { return {Check::Kind::Won, "", "", won ? 1.0f : 0.0f}; }
Check ParentIs(std::string o, std::string parent) { return {Check::Kind::ParentIs, std::move(o), std::move(parent)}; }
Check Pickable(std::string o, bool on) { return {Check::Kind::Pickable, std::move(o), "", on ? 1.0f : 0.0f}; }
Check Draggable(std::string o, bool on) { return {Check::Kind::Draggable, std::move(o), "", on ? 1.0f : 0.0f}; }
Check LocalX(std::string o, float x, float within = 1e-4f) {
  return {Check::Kind::LocalX, std::move(o), "", x, {0, 0, 0}, within};
}
// The sound is kept as its name in the object field, so that Check needs no field of its own for
// it; Verify compares names to find the count.
Check Sounds(SoundGame s, int n) { return {Check::Kind::SoundCount, std::string(SoundGameName(s)), "", float(n)}; }
Check Order(std::string o, int order) { return {Check::Kind::DrawOrder, std::move(o), "", float(order)}; }
Check At(std::string o, engine::Vec3 p) { return {Check::Kind::WorldAt, std::move(o), "", 0, p}; }

// Runs one LevelCase: the level is loaded, its objects are indexed by path, the steps are played
// in order, and the checks are made at the end. Steps and checks name objects by their path at
// load time, even after a drop has given them another parent.
class GroupLevelTest : public LevelFixture, public testing::WithParamInterface<LevelCase> {
 protected:
  std::map<std::string, engine::Ref<engine::SceneObject>> byPath;  // taken before anything is renamed

  // Looks an object up by its original path. An unknown path, or a reference that no longer holds
  // an object, records a failure and yields a fresh placeholder, so the callers can go on using
  // the reference they get.
  engine::SceneObject& Object(const std::string& path) {
    auto it = byPath.find(path);
    if (it == byPath.end() || !it->second) {
      ADD_FAILURE() << "no object " << path;
      return run->world->CreateObject("missing " + path);  // the case fails without a crash
    }
    return *it->second;
  }

  // Places that share a name (a family of places) are told apart as "Path", "Path@2", "Path@3".
  void Remember(engine::SceneObject& o) {
    // Objects are visited parent first and children in their order, so the first of a family keeps
    // the plain path and the next ones get "@2" and "@3". The suffix is part of the key only: a
    // child's key is built from its own Path(), so children of the second "FrameSpot" carry no
    // "@2".
    std::string path = o.Path();
    for (int n = 2; byPath.count(path); ++n) path = o.Path() + "@" + std::to_string(n);
    byPath[path] = &o;
    for (engine::Transform* c : o.transform.Children()) Remember(c->Object());
  }

  void Run(const Step& s) {
    switch (s.kind) {
      case Step::Kind::Place: {
        // The start is read when the step runs, not when the table is built, so an object that an
        // earlier step moved is grabbed where it lies now.
        engine::Vec3 from = Object(s.object).transform.Position() + s.press;
        Drag(from, Object(s.target).transform.Position() + s.press, 12);
        break;
      }
      case Step::Kind::MoveTo: Drag(Object(s.object).transform.Position(), s.press, 12); break;
      case Step::Kind::Slide: SlideGarment(s); break;
      // The scale stays in force for the steps that follow, since nothing sets it back within the
      // case.
      case Step::Kind::TimeScale: run->world->GetTime().timeScale = s.value; break;
      // Only the object's name changes; its key in byPath stays, so later steps and checks go on
      // using the old path.
      case Step::Kind::Rename: Object(s.object).SetName(s.target); break;
      case Step::Kind::Wait: Frames(static_cast<int>(s.value)); break;
    }
  }

  // A drag along the rail slow enough (0.06 units a frame) to be caught at the hook. Every guarded
  // frame must leave the garment within the rail's reach, whatever the pointer does.
  void SlideGarment(const Step& s) {
    engine::SceneObject& garment = Object(s.object);
    engine::Vec3 from = garment.transform.Position();
    // Rounding up keeps each move at or below 0.06 units: a slide of -1.0 gives 16.7, so 17 moves
    // of about 0.059. A larger move could carry the garment past the hook between two frames
    // without being caught. A distance of 0 gives no moves, and the loop with its division is
    // skipped.
    int steps = static_cast<int>(std::ceil(std::fabs(s.value) / 0.06f));
    bool reached = false;
    PointerDown(from);
    // The press gets a frame of its own, so the garment is picked up at its start before the first
    // move arrives.
    Frames(1);
    for (int i = 1; i <= steps; ++i) {
      // Each position is worked out from the start rather than added to the last one, so rounding
      // does not build up and the final move lands on the full distance. The pointer keeps going
      // even when the garment has been stopped or locked.
      PointerMove(from + engine::Vec3{s.value * static_cast<float>(i) / steps, 0, 0});
      Frames(1);
      // The garment is a child of its hook, so its local x is its signed distance from the hook,
      // and 0 means it hangs exactly there.
      float x = garment.transform.LocalPosition().x;
      EXPECT_LE(std::fabs(x), Scene6Controller::kRailReach) << "frame " << i;
      // The latch makes this a test of the first frame within reach. That frame is where the win
      // has to show, or must not show yet; a win that came a frame late would be missed by a test
      // made after the release.
      if (!reached && std::fabs(x) < Scene6Controller::kPlacedWithin) {
        reached = true;
        if (s.wonWhenReached) {
          EXPECT_EQ(level->isWin, *s.wonWhenReached) << "frame " << i;
        }
      }
    }
    PointerUp(from + engine::Vec3{s.value, 0, 0});
    Frames(1);
    // Without this, a slide that stopped short of the hook would skip the expectation in the loop
    // and pass unnoticed. Slides with no expectation, such as the one that runs into the end of
    // the rail, need not reach the hook.
    if (s.wonWhenReached) {
      EXPECT_TRUE(reached) << s.object << " never came within reach of its hook";
    }
  }

  // Compares one expectation with the world as the last step left it. Most failures print the
  // object's path, because one case can hold several checks of the same kind.
  void Verify(const Check& c) {
    switch (c.kind) {
      case Check::Kind::Won: EXPECT_EQ(level->isWin, c.value != 0); break;
      case Check::Kind::ParentIs: EXPECT_EQ(Object(c.object).transform.Parent(), &Object(c.target).transform) << c.object; break;
      case Check::Kind::Pickable:
        EXPECT_EQ(Object(c.object).GetComponent<engine::Collider2D>()->Enabled(), c.value != 0) << c.object;
        break;
      case Check::Kind::Draggable:
        EXPECT_EQ(Object(c.object).GetComponent<MoveGameobject>()->IsActive(), c.value != 0) << c.object;
        break;
      case Check::Kind::LocalX:
        EXPECT_NEAR(Object(c.object).transform.LocalPosition().x, c.value, c.tolerance) << c.object;
        break;
      case Check::Kind::SoundCount: {
        // A sound that was not played has no entry in the map, so the count starts at 0 and an
        // expected 0 works too.
        int n = 0;
        for (const auto& [s, count] : sounds) {
          if (c.object == SoundGameName(s)) n = count;
        }
        EXPECT_EQ(n, static_cast<int>(c.value)) << c.object;
        break;
      }
      case Check::Kind::DrawOrder:
        EXPECT_EQ(Object(c.object).GetComponent<engine::SpriteRenderer>()->sortingOrder, static_cast<int>(c.value)) << c.object;
        break;
      // Only x and y are compared; the depth is left out, so a check written with z 0 also fits an
      // object that is drawn at another depth.
      case Check::Kind::WorldAt: {
        engine::Vec3 p = Object(c.object).transform.Position();
        EXPECT_NEAR(p.x, c.at.x, 1e-3) << c.object;
        EXPECT_NEAR(p.y, c.at.y, 1e-3) << c.object;
        break;
      }
    }
  }
};

TEST_P(GroupLevelTest, FollowsItsRules) {
  const LevelCase& c = GetParam();
  std::string scene(c.scene);
  // A name ending in ".json" is a small fixture scene in the test data folder; other names, such
  // as "2", go to the loader as level names.
  if (scene.ends_with(".json")) scene = std::string(PUTAWAY_TEST_DATA) + "/scenes/" + scene;
  // The load must succeed before anything else, because level is set only then and the steps and
  // checks use it without testing it.
  ASSERT_EQ(LoadLevel(scene), "");
  // Indexing has to come before the first step, as a drop changes an object's parent and with it
  // the path.
  for (engine::Transform* root : run->world->Roots()) Remember(root->Object());
  // The cast confirms the controller's type, which CountSounds then takes for granted in its
  // static_cast. In levels with another controller nothing is counted, so a Sounds check there
  // would see 0.
  if (dynamic_cast<Scene6Controller*>(level)) CountSounds<Scene6Controller>();
  WaitUntilPlayable();
  // Sounds from the opening seconds are dropped, so the counts cover the case's own steps.
  sounds.clear();
  for (std::size_t i = 0; i < c.steps.size(); ++i) {
    SCOPED_TRACE("step " + std::to_string(i));
    Run(c.steps[i]);
    // Checked before the next step runs, which ties the win to the drop that caused it: five
    // placements with four times false and then true show that the fifth one decides.
    if (c.steps[i].wonAfter) {
      EXPECT_EQ(level->isWin, *c.steps[i].wonAfter);
    }
  }
  for (const Check& check : c.checks) Verify(check);
  // Held against every case, not just the one that expects a warning: with the default of 0, a
  // stack warning that appears unasked fails the case.
  EXPECT_EQ(log.Count("the stack's order cannot be checked"), c.warnings);
  EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0);
}

// Prefixes that end in a slash take an object's name directly: L + "0" is "Desk/Loose/0". R and T
// are complete paths of places and have no slash. Where a check needs the folder itself as a
// parent, the slash is cut off, so K.substr(0, K.size() - 1) is "Counter/Loose".
const std::string D = "Desk/", L = "Desk/Loose/", P = "Desk/Places/";
const std::string K = "Counter/Loose/", R = "Counter/Places/Rack", T = "Counter/Places/CupTray";
const std::string KL = "Kitchen/Loose/", KP = "Kitchen/Places/", KC = "Kitchen/Clutter/";
const std::string RL = "Room/Loose/", RP = "Room/Places/";

// Each case runs as its own test, named by the function at the end, so case names must be unique
// and hold only letters, digits and underscores. The wardrobe numbers add up from the garment's
// start: "Rail/Hook2/2" hangs 1.2 from its hook, so a slide of -1.15 leaves it at 0.05, within
// reach, while 3.8 would take it to 5.0 and the rail stops it at 3.0.
INSTANTIATE_TEST_SUITE_P(Table, GroupLevelTest, testing::Values(
    // Level 2: a drop locks the object and switches its group off; the fifth listed group wins at once.
    LevelCase{"DeskDropLocksTheObjectAndItsGroup", "2",
              {Place(L + "0", P + "PencilTray", false), Wait(30)},
              {ParentIs(L + "0", P + "PencilTray"), Draggable(L + "0", false), Pickable(L + "0", false),
               At(L + "0", {-7.6f, 2.8f, 0}), Won(false)}},
    LevelCase{"DeskWinsInTheFrameTheLastListedGroupCompletes", "2",
              {Place(L + "0", P + "PencilTray", false), Place(L + "1", P + "NotebookMat", false),
               Place(L + "2", P + "Coaster", false), Place(L + "3", P + "GlassesCase", false),
               Place(L + "4", P + "PhonePad", true)},
              {}},
    LevelCase{"DeskClutterNeverCounts", "2",
              {Place(D + "Clutter/5", P + "Coaster"), Place(D + "Clutter/6", P + "PencilTray"), Wait(30)},
              {ParentIs(D + "Clutter/5", D + "Clutter"), Draggable(D + "Clutter/5", true), Won(false)}},
    // Level 4: the stack goes on largest first; the cups never count.
    LevelCase{"RackFilledLargestFirstWins", "4",
              {Place(K + "6", R, false, {-1.6f, -1.2f}), Place(K + "5", R, false, {-1.6f, -1.2f}),
               Place(K + "4", R), Place(K + "3", R), Place(K + "2", R), Place(K + "1", R, true), Wait(2, true)},
              {Pickable(K + "1", true), Pickable(K + "2", false), Pickable(K + "6", false), Order(K + "6", 100),
               Order(K + "1", 250)}},
    LevelCase{"RackRefusesAWronglyOrderedDropWhichEndsTrulyOutside", "4",
              {Place(K + "3", R), Wait(40)},
              {ParentIs(K + "3", K.substr(0, K.size() - 1)), At(K + "3", {-6.3f, 1.4f, 0}), Won(false)}},
    LevelCase{"RackCupsAloneNeverWin", "4",
              {Place(K + "0", T), Place(K + "7", T), Place(K + "8", T), Wait(30)},
              {ParentIs(K + "8", T), Won(false)}},
    LevelCase{"RackIsNotRelayeredAtHalfSpeed", "4",
              {TimeScale(0.5f), Place(K + "6", R, false, {-1.6f, -1.2f}), Wait(30),
               Place(K + "5", R, false, {-1.6f, -1.2f}), Wait(30)},
              {ParentIs(K + "5", R), Order(K + "6", 10), Order(K + "5", 20), Pickable(K + "6", true)}},
    LevelCase{"RackNonNumberInTheStackIsReportedAndNeverWins", "4",
              {Place(K + "6", R, false, {-1.6f, -1.2f}), Place(K + "5", R, false, {-1.6f, -1.2f}),
               Place(K + "4", R), Place(K + "3", R), Place(K + "2", R), Rename(K + "6", "plate"),
               Place(K + "1", R, false)},
              {}, 1},
    LevelCase{"StackNumberedNineSevenFourTwoWins", "stack_numbers.json",
              {Place("Table/9", "Table/Stack", false), Place("Table/7", "Table/Stack", false),
               Place("Table/4", "Table/Stack", false), Place("Table/2", "Table/Stack", true)},
              {}},
    LevelCase{"StackNumberedTwoFourSevenNineDoesNotWin", "stack_numbers.json",
              {Place("Table/2", "Table/Stack"), Place("Table/4", "Table/Stack"), Place("Table/7", "Table/Stack"),
               Place("Table/9", "Table/Stack", false), Wait(10, false)},
              {ParentIs("Table/9", "Table/Stack")}},
    LevelCase{"StackSecondGroupAloneNeverWins", "stack_numbers.json",
              {Place("Table/0", "Table/Side", false), Wait(10, false)},
              {ParentIs("Table/0", "Table/Side")}},
    // Level 3: what lies under something cannot be taken; a placed thing sits just above its place.
    LevelCase{"ShelfCoveredThingCannotBeTakenUntilUncovered", "3",
              {Place(KL + "1", KP + "SaucepanPlace", false), MoveTo(KC + "5", {-10.5f, -6, 0}),
               Place(KL + "1", KP + "SaucepanPlace", false)},
              {ParentIs(KL + "1", KP + "SaucepanPlace"), Draggable(KL + "1", false), Pickable(KL + "1", false),
               Order(KL + "1", 6), ParentIs(KL + "4", KL.substr(0, KL.size() - 1))}},
    LevelCase{"ShelfWinsInTheFrameTheLastListedGroupCompletes", "3",
              {MoveTo(KC + "5", {-10.5f, -6, 0}), Place(KL + "1", KP + "SaucepanPlace", false),
               Place(KL + "4", KP + "BoardPlace", false), MoveTo(KC + "6", {10.3f, -6.5f, 0}),
               Place(KL + "0", KP + "JarPlace", false), Place(KL + "3", KP + "BowlPlace", false),
               MoveTo(KC + "7", {10.8f, -3.6f, 0}), Place(KL + "2", KP + "TeapotPlace", true)},
              {Order(KL + "2", 6)}},
    // Level 6: placed garments lock and sound once; the clamp holds every guarded frame.
    LevelCase{"WardrobeTwoPlacedAndOneAwayIsNoWin", "wardrobe_three.json",
              {Slide("Rail/Hook0/0", -1.0f, false), Slide("Rail/Hook1/1", 0.8f, false), Wait(10, false)},
              {Draggable("Rail/Hook0/0", false), Draggable("Rail/Hook1/1", false), LocalX("Rail/Hook2/2", 1.2f),
               Sounds(SoundGame::correct, 2)}},
    LevelCase{"WardrobeThirdGarmentWinsInTheFrameItReachesItsHook", "wardrobe_three.json",
              {Slide("Rail/Hook0/0", -1.0f, false), Slide("Rail/Hook1/1", 0.8f, false),
               Slide("Rail/Hook2/2", -1.15f, true)},
              {LocalX("Rail/Hook2/2", 0.05f, 1e-3f), Sounds(SoundGame::correct, 3)}},
    LevelCase{"WardrobeGarmentDraggedTowardFiveStopsAtThree", "wardrobe_three.json",
              {Slide("Rail/Hook2/2", 3.8f)},
              {LocalX("Rail/Hook2/2", 3.0f), Draggable("Rail/Hook2/2", true), Won(false)}},
    LevelCase{"WardrobeGarmentDraggedAcrossItsHookStopsThere", "wardrobe_three.json",
              {Slide("Rail/Hook1/1", 1.6f, false), Wait(10)},
              {LocalX("Rail/Hook1/1", 0, 0.1f), Draggable("Rail/Hook1/1", false), Sounds(SoundGame::correct, 1)}},
    // Level 7: only the eleven counted places decide; what arrives there cannot be touched again.
    LevelCase{"LivingRoomUncountedPlacesNeverWin", "7",
              {Place(RL + "16", RP + "ToyBox"), Place(RL + "17", RP + "ToyBox"), Place(RL + "18", RP + "ToyBox"),
               Place(RL + "0", RP + "MagazineRack"), Place(RL + "1", RP + "MagazineRack"),
               Place(RL + "2", RP + "FruitBowl"), Place(RL + "3", RP + "FruitBowl"), Place(RL + "4", RP + "Vase"),
               Wait(30, false)},
              {ParentIs(RL + "4", RP + "Vase"), Pickable(RL + "4", true), Draggable(RL + "4", false),
               Pickable(RL + "0", true), Draggable(RL + "0", false), ParentIs(RL + "18", RP + "ToyBox")}},
    LevelCase{"LivingRoomElevenCountedPlacesWin", "7",
              {Place(RL + "17", RP + "ToyBox"), Place(RL + "5", RP + "CushionSpot", false),
               Place(RL + "6", RP + "CushionSpot@2", false), Place(RL + "7", RP + "FrameSpot", false),
               Place(RL + "8", RP + "FrameSpot@2", false), Place(RL + "9", RP + "PlantSpot", false),
               Place(RL + "10", RP + "Coaster", false), Place(RL + "11", RP + "Coaster@2", false),
               Place(RL + "12", RP + "Coaster@3", false), Place(RL + "13", RP + "RemoteSpot", false),
               Place(RL + "14", RP + "SlipperSpot", false), Place(RL + "15", RP + "SlipperSpot@2", true)},
              {Pickable(RL + "5", false), Draggable(RL + "5", false), Pickable(RL + "15", false),
               Pickable(RL + "16", true)}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

using WardrobeLoadTest = LevelFixture;

// A garment without the component that slides it could never reach its hook, so the scene has to
// be refused at load rather than open as a level that cannot be won.
TEST_F(WardrobeLoadTest, AGarmentThatCannotSlideIsRefusedWithOneClearError) {
  std::string error = LoadLevel(std::string(PUTAWAY_TEST_DATA) + "/scenes/wardrobe_unslidable.json");
  // The message must lead a scene author to the spot: the scene file, the controller's field, and
  // the object with what it lacks. The parts are searched for separately, so the wording between
  // them may change.
  EXPECT_NE(error.find("wardrobe_unslidable.json:"), std::string::npos) << error;
  EXPECT_NE(error.find("Scene6Controller.groupObject1"), std::string::npos) << error;
  EXPECT_NE(error.find("'Rail/Hook2/2' has no MoveGameobject"), std::string::npos) << error;
  // No line break means that a single problem is reported, not a list of follow-on errors.
  EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  EXPECT_EQ(run->world->Find("Level"), nullptr);  // nothing of the refused scene entered the world
}

}  // namespace
