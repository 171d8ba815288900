/*
 * Checks how LevelRouting turns the pointer into Down, Drag and Up calls on objects whose names
 * are indexes into a list, and how ParseIntegerName reads such names. A Router binds the routing
 * to its own list once and then calls it on each update, while Tracer components on the pressed
 * objects append to one shared log. The tests move the pointer, step frames and compare that log,
 * so the exact number of frames stepped is part of what they expect.
 */
#include <gtest/gtest.h>

#include "support/case_names.h"

#include "engine/scene/type_registry.h"
#include "fixture.h"
#include "game/levels/level_routing.h"
#include "game/toolkit/integer_name.h"
#include "game/toolkit/object_behavior.h"

namespace {

// A null value means that the text has to be refused. PrintTo is found by argument-dependent
// lookup and makes a failing case print its text instead of raw bytes.
struct Name {
  friend void PrintTo(const Name& c, std::ostream* os) { *os << '"' << c.text << '"'; }
  const char* text;
  std::optional<int> value;
};

class IntegerNameTest : public testing::TestWithParam<Name> {};

TEST_P(IntegerNameTest, ReadsTheWholeNameAsA32BitInteger) {
  EXPECT_EQ(ParseIntegerName(GetParam().text), GetParam().value) << "'" << GetParam().text << "'";
}

// Spaces around a number are accepted, spaces inside it are not. 2147483647 is the largest 32-bit
// value, so 2147483648 has to be refused instead of wrapping. Texts such as "" or " 7 " cannot be
// gtest case names, hence the helper that builds one from index and text.
INSTANTIATE_TEST_SUITE_P(Table, IntegerNameTest,
                         testing::Values(Name{"12", 12}, Name{" 7 ", 7}, Name{"+3", 3}, Name{"-1", -1},
                                         Name{"block", std::nullopt}, Name{"Box", std::nullopt},
                                         Name{"", std::nullopt}, Name{"3a", std::nullopt},
                                         Name{"2147483647", 2147483647}, Name{"2147483648", std::nullopt},
                                         Name{"+-3", std::nullopt}, Name{"1 2", std::nullopt}),
                         [](const testing::TestParamInfo<Name>& info) { return test_support::CaseName(info.index, info.param.text); });

// Outlives each test's world, so the fixture clears it before loading the scene.
std::vector<std::string> gLog;

class Tracer : public engine::Component, public IAction {
 public:
  PUTAWAY_IACTION_FLAG
  void Down() override { gLog.push_back("down " + Object().Name()); }
  void Drag() override { gLog.push_back("drag " + Object().Name()); }
  void Up() override { gLog.push_back("up " + Object().Name()); }
  static void Reflect(engine::TypeBuilder<Tracer>&) {}
};
PUTAWAY_REGISTER_COMPONENT(Tracer)

// Routes every frame with the chosen variant, as a level's per-frame step does.
class Router : public engine::Component {
 public:
  std::vector<engine::Ref<Actions>> actions;
  LevelRouting routing;
  // Neither this switch nor the radius is reflected, so a scene cannot set them; a test changes
  // them on the live component.
  bool top = true;
  float radius = 0;
  void OnCreate() override { routing.Bind(*this, actions); }
  // Not called while the component is disabled, which is how a test makes the routing miss a
  // release.
  void OnUpdate() override {
    if (top)
      routing.Action2(GetWorld(), radius);
    else
      routing.Action(GetWorld(), radius);
  }
  static void Reflect(engine::TypeBuilder<Router>& t) { t.Field("actions", &Router::actions); }
};
PUTAWAY_REGISTER_COMPONENT(Router)

// "0" at the origin drawn at 10 and "1" overlapping it at (0.5, 0) drawn at 20; a container "Box" on top
// of both at (3, 0); "5" with a number outside the list at (-3, 0).
const char* kScene = R"(
  {"name": "0", "components": [{"type": "SpriteRenderer", "sortingOrder": 10},
    {"type": "BoxCollider2D", "size": [1, 1], "isTrigger": true}, {"type": "Actions"}, {"type": "Tracer"}]},
  {"name": "1", "transform": {"position": [0.5, 0]}, "components": [{"type": "SpriteRenderer", "sortingOrder": 20},
    {"type": "BoxCollider2D", "size": [1, 1], "isTrigger": true}, {"type": "Actions"}, {"type": "Tracer"}]},
  {"name": "Box", "transform": {"position": [3, 0]}, "components": [{"type": "SpriteRenderer", "sortingOrder": 50},
    {"type": "BoxCollider2D", "size": [1, 1], "isTrigger": true}], "children": [
    {"name": "2", "components": [{"type": "SpriteRenderer", "sortingOrder": 5},
      {"type": "BoxCollider2D", "size": [1, 1], "isTrigger": true}, {"type": "Actions"}, {"type": "Tracer"}]}]},
  {"name": "5", "transform": {"position": [-3, 0]}, "components": [{"type": "SpriteRenderer"},
    {"type": "BoxCollider2D", "size": [1, 1], "isTrigger": true}, {"type": "Actions"}, {"type": "Tracer"}]},
  {"name": "Level", "components": [{"type": "Router", "actions": ["0", "1", "Box/2"]}]})";

struct RoutingTest : WorldFixture {
  Router* router = nullptr;
  void SetUp() override {
    gLog.clear();
    ASSERT_EQ(LoadObjects(kScene), "");
    Frames(1);
    router = Get("Level").GetComponent<Router>();
  }
};

// Object 0 spans -0.5 to 0.5 and object 1 spans 0 to 1, so a press at -0.3 can only hit 0. Two
// held frames give two drags, and the frame of the release gives "up" without another drag.
TEST_F(RoutingTest, PressHoldReleaseReachOneObjectInSeparateFrames) {
  Down(-0.3f, 0);
  Frames(1);
  EXPECT_EQ(gLog, std::vector<std::string>{"down 0"});
  EXPECT_EQ(router->routing.curColl.Get(), Get("0").GetComponent<engine::Collider2D>());
  Move(-6, 3);  // far outside its collider: it stays the target
  Frames(2);
  Up(-6, 3);
  Frames(1);
  EXPECT_EQ(gLog, (std::vector<std::string>{"down 0", "drag 0", "drag 0", "up 0"}));
  EXPECT_FALSE(router->routing.curColl);
}

// At 0.25 both colliders match; 1 is drawn at 20 and 0 at 10, so 1 alone gets the press.
TEST_F(RoutingTest, Action2PressesTheObjectDrawnOnTop) {
  Down(0.25f, 0);  // inside both 0 and 1
  Frames(1);
  EXPECT_EQ(gLog, std::vector<std::string>{"down 1"});
}

// The topmost collider decides even when its name is no index: the press is dropped, not passed
// down to "2".
TEST_F(RoutingTest, ATopContainerHidesTheObjectBelowIt) {
  Down(3, 0);  // the box (not a number) is drawn above "2"
  Frames(1);
  EXPECT_TRUE(gLog.empty());
  EXPECT_FALSE(router->routing.curColl);
}

// The left edge of object 0 is at -0.5, so the point misses with radius 0 and hits with 0.5, which
// is more than the 0.4 between them.
TEST_F(RoutingTest, RadiusWidensTheSingleResultQuery) {
  router->top = false;
  router->radius = 0;
  Down(-0.9f, 0);  // 0.4 beside object 0's left edge
  Frames(1);
  Up(-0.9f, 0);
  Frames(1);
  EXPECT_TRUE(gLog.empty());
  router->radius = 0.5f;
  Down(-0.9f, 0);
  Frames(1);
  EXPECT_EQ(gLog, std::vector<std::string>{"down 0"});
}

TEST_F(RoutingTest, APressOnNothingKeepsTheUnfinishedGesture) {
  // Starts the gesture on 1, which stays the target through everything below.
  Down(0.25f, 0);
  Frames(1);
  router->SetEnabled(false);  // the level's guard: the release is not seen
  Up(0.25f, 0);
  Frames(1);
  router->SetEnabled(true);
  Down(6, 4);  // empty space
  Frames(1);
  // Of the two frames after the second press, the press itself logs nothing and the hold drags the
  // old target once.
  Frames(1);
  EXPECT_EQ(gLog, (std::vector<std::string>{"down 1", "drag 1"}));
}

// Covers two ways a name can fail: an index past the end when pressed, and a held object that is
// renamed. Several frames pass in each gesture, so a count of 1 proves that the message is not
// repeated per frame.
TEST_F(RoutingTest, InconsistentNamesAreDroppedAndLoggedOncePerGesture) {
  engine::LogCapture log;
  Down(-3, 0);  // "5" is outside the three-entry list
  Frames(3);
  Up(-3, 0);
  Frames(1);
  EXPECT_TRUE(gLog.empty());
  EXPECT_EQ(log.Count("does not hold"), 1);

  Down(-0.3f, 0);
  Frames(1);
  Get("0").SetName("block");  // the held object's name stops being a number
  Frames(3);
  Up(-0.3f, 0);
  Frames(1);
  EXPECT_EQ(gLog, std::vector<std::string>{"down 0"});
  EXPECT_EQ(log.Count("no longer has a number"), 1);
  // The renamed object is also let go, so neither a drag nor the release reached it.
  EXPECT_FALSE(router->routing.curColl);
}

}  // namespace
