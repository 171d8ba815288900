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

struct Step {
  enum class Kind { Place, Slide, TimeScale, Rename, Wait } kind;
  std::string object;              // an object path as the scene file writes it
  std::string target;              // Place: the place's path; Rename: the new name
  engine::Vec3 press{0, 0, 0};     // Place and Slide: where to press, from the object's pivot
  float value = 0;                 // Slide: distance along x; TimeScale: the scale; Wait: frames
  std::optional<bool> wonAfter{};  // the won flag right after the step's last frame
};

struct Check {
  enum class Kind { Won, ParentIs, Pickable, Draggable, LocalX, SoundCount, DrawOrder, WorldAt } kind;
  std::string object;
  std::string target;  // ParentIs: the parent's path
  float value = 0;     // LocalX, SoundCount, DrawOrder; Pickable, Draggable and Won: 1 or 0
  engine::Vec3 at{0, 0, 0};
};

struct LevelCase {
  const char* name;
  const char* scene;
  std::vector<Step> steps;
  std::vector<Check> checks;
  int warnings = 0;  // warning lines expected in the whole run
};

void PrintTo(const LevelCase& c, std::ostream* os) { *os << c.name; }

Step Place(std::string object, std::string place, std::optional<bool> won = {}, engine::Vec3 press = {0, 0, 0}) {
  return {Step::Kind::Place, std::move(object), std::move(place), press, 0, won};
}
Step Slide(std::string object, float dx, std::optional<bool> won = {}) {
  return {Step::Kind::Slide, std::move(object), "", {0, 0, 0}, dx, won};
}
Step TimeScale(float s) { return {Step::Kind::TimeScale, "", "", {0, 0, 0}, s}; }
Step Rename(std::string object, std::string name) { return {Step::Kind::Rename, std::move(object), std::move(name)}; }
Step Wait(int frames, std::optional<bool> won = {}) { return {Step::Kind::Wait, "", "", {0, 0, 0}, float(frames), won}; }

Check Won(bool won) { return {Check::Kind::Won, "", "", won ? 1.0f : 0.0f}; }
Check ParentIs(std::string o, std::string parent) { return {Check::Kind::ParentIs, std::move(o), std::move(parent)}; }
Check Pickable(std::string o, bool on) { return {Check::Kind::Pickable, std::move(o), "", on ? 1.0f : 0.0f}; }
Check Draggable(std::string o, bool on) { return {Check::Kind::Draggable, std::move(o), "", on ? 1.0f : 0.0f}; }
Check LocalX(std::string o, float x) { return {Check::Kind::LocalX, std::move(o), "", x}; }
Check Sounds(SoundGame s, int n) { return {Check::Kind::SoundCount, std::string(SoundGameName(s)), "", float(n)}; }
Check Order(std::string o, int order) { return {Check::Kind::DrawOrder, std::move(o), "", float(order)}; }
Check At(std::string o, engine::Vec3 p) { return {Check::Kind::WorldAt, std::move(o), "", 0, p}; }

class GroupLevelTest : public LevelFixture, public testing::WithParamInterface<LevelCase> {
 protected:
  std::map<std::string, engine::Ref<engine::SceneObject>> byPath;  // taken before anything is renamed

  engine::SceneObject& Object(const std::string& path) {
    auto it = byPath.find(path);
    if (it == byPath.end() || !it->second) {
      ADD_FAILURE() << "no object " << path;
      static engine::SceneObject* none = nullptr;
      return *none;
    }
    return *it->second;
  }

  void Remember(engine::SceneObject& o) {
    byPath[o.Path()] = &o;
    for (engine::Transform* c : o.transform.Children()) Remember(c->Object());
  }

  void Run(const Step& s) {
    switch (s.kind) {
      case Step::Kind::Place: {
        engine::Vec3 from = Object(s.object).transform.Position() + s.press;
        Drag(from, Object(s.target).transform.Position() + s.press);
        break;
      }
      case Step::Kind::Slide: {
        engine::Vec3 from = Object(s.object).transform.Position();
        int steps = static_cast<int>(std::ceil(std::fabs(s.value) / 0.06f));  // slow enough to be caught
        Drag(from, from + engine::Vec3{s.value, 0, 0}, steps);
        break;
      }
      case Step::Kind::TimeScale: world.GetTime().timeScale = s.value; break;
      case Step::Kind::Rename: Object(s.object).SetName(s.target); break;
      case Step::Kind::Wait: Frames(static_cast<int>(s.value)); break;
    }
  }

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
      case Check::Kind::LocalX: EXPECT_NEAR(Object(c.object).transform.LocalPosition().x, c.value, 1e-4) << c.object; break;
      case Check::Kind::SoundCount: {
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
  ASSERT_EQ(LoadLevel(c.scene), "");
  for (engine::Transform* root : world.Roots()) Remember(root->Object());
  level->isPauseGame = false;
  sounds.clear();
  if (dynamic_cast<Scene6Controller*>(level)) CountSounds<Scene6Controller>();
  Frames(2);
  for (std::size_t i = 0; i < c.steps.size(); ++i) {
    SCOPED_TRACE("step " + std::to_string(i));
    Run(c.steps[i]);
    if (c.steps[i].wonAfter) EXPECT_EQ(level->isWin, *c.steps[i].wonAfter);
  }
  for (const Check& check : c.checks) Verify(check);
  EXPECT_EQ(log.CountLevel(engine::LogLevel::Warning), c.warnings);
  EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0);
}

const std::string D = "Desk/", L = "Desk/Loose/", P = "Desk/Places/";
const std::string K = "Counter/Loose/", R = "Counter/Places/Rack", T = "Counter/Places/CupTray";

INSTANTIATE_TEST_SUITE_P(Table, GroupLevelTest, testing::Values(
    // Level 2: a drop locks the object and switches its group off; the fifth listed group wins at once.
    LevelCase{"DeskDropLocksTheObjectAndItsGroup", "2",
              {Place(L + "0", P + "PencilTray", false), Wait(30)},
              {ParentIs(L + "0", P + "PencilTray"), Draggable(L + "0", false), Pickable(L + "0", false),
               At(L + "0", {-9.0f, 2.8f, 0}), Won(false)}},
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
              {}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
