#include <map>
#include <random>
#include <tuple>

#include "physics_fixture.h"

namespace {

// ---------------------------------------------------------------- which pairs report

struct PairCase {
  friend void PrintTo(const PairCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  bool triggerA;
  Body bodyA;
  bool triggerB;
  Body bodyB;
  bool overlap;  // overlap begin to both sides
  bool contact;  // contact begin to both sides
};

class PairTable : public PhysicsTest, public testing::WithParamInterface<PairCase> {};

TEST_P(PairTable, FirstStepReports) {
  const PairCase& c = GetParam();
  Box("A", {0, 0}, {1, 1}, c.triggerA, c.bodyA);
  Box("B", {0.6f, 0}, {1, 1}, c.triggerB, c.bodyB);
  Step();
  std::vector<std::string> expected;
  if (c.overlap) expected = {"A begin B", "B begin A"};
  if (c.contact) expected = {"A contact-begin B", "B contact-begin A"};
  EXPECT_EQ(log, expected);
}

INSTANTIATE_TEST_SUITE_P(
    TriggerOrSolidWithOrWithoutBody, PairTable,
    testing::Values(PairCase{"SolidSolidNoBodies", false, Body::None, false, Body::None, false, false},
                    PairCase{"TriggerSolidNoBodies", true, Body::None, false, Body::None, false, false},
                    PairCase{"TriggerTriggerNoBodies", true, Body::None, true, Body::None, false, false},
                    PairCase{"DynamicTriggerOverSolid", true, Body::Dynamic, false, Body::None, true, false},
                    PairCase{"DynamicSolidOverTrigger", false, Body::Dynamic, true, Body::None, true, false},
                    PairCase{"TwoDynamicTriggers", true, Body::Dynamic, true, Body::Dynamic, true, false},
                    PairCase{"DynamicSolidOnSolid", false, Body::Dynamic, false, Body::None, false, true},
                    PairCase{"TwoDynamicSolids", false, Body::Dynamic, false, Body::Dynamic, false, true},
                    PairCase{"KinematicTriggerOverSolid", true, Body::Kinematic, false, Body::None, true, false},
                    PairCase{"KinematicSolidOverTrigger", false, Body::Kinematic, true, Body::None, true, false},
                    PairCase{"KinematicSolidOnSolid", false, Body::Kinematic, false, Body::None, false, false},
                    PairCase{"KinematicSolidOnDynamicSolid", false, Body::Kinematic, false, Body::Dynamic, false, true},
                    PairCase{"TwoKinematicSolids", false, Body::Kinematic, false, Body::Kinematic, false, false},
                    PairCase{"StaticBodyTriggerOverTrigger", true, Body::Static, true, Body::None, true, false}),
    [](const testing::TestParamInfo<PairCase>& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, ShapesThatOnlyComeCloseDoNotReport) {
  Box("A", {0, 0}, {1, 1}, true, Body::Kinematic);
  Box("B", {1.05f, 0}, {1, 1}, false);  // 0.05 apart: inside the broad phase's margin, not touching
  Circle("C", {0, 1.6f}, 0.5f, false);  // 0.1 above the box
  Step(3);
  EXPECT_TRUE(log.empty());
  EXPECT_GT(physics.GetStats().candidatePairs, 0);
}

// ---------------------------------------------------------------- stay and end

TEST_F(PhysicsTest, StayComesOncePerFixedStepWhileStill) {
  Box("A", {0, 0}, {1, 1}, true, Body::Kinematic);
  Circle("B", {0.5f, 0.5f}, 0.5f, false);
  Step();                  // begin
  world.Frame(0.1);        // five fixed steps in one frame
  Step(4);
  EXPECT_EQ(Count("A begin B"), 1);
  EXPECT_EQ(Count("B begin A"), 1);
  EXPECT_EQ(Count("A stay B"), 9);
  EXPECT_EQ(Count("B stay A"), 9);
  world.GetTime().timeScale = 0;  // no fixed steps, no reports
  Step(3);
  EXPECT_EQ(Count("A stay B"), 9);
}

struct EndCase {
  friend void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  std::function<void(SceneObject& a, SceneObject& b)> act;
  bool deferredToFrameEnd;  // destroys: the end comes at the end of the frame that asked for it
};

class EndOfOverlap : public PhysicsTest, public testing::WithParamInterface<EndCase> {};

TEST_P(EndOfOverlap, EndIsReportedOnceAndNothingFollows) {
  SceneObject& a = Box("A", {0, 0}, {1, 1}, true, Body::Kinematic).Object();
  SceneObject& b = Box("B", {0.8f, 0}, {1, 1}, false).Object();
  Step(3);
  ASSERT_EQ(Count("A stay B"), 2);
  log.clear();
  GetParam().act(a, b);
  Step();
  if (GetParam().deferredToFrameEnd)  // the step of that frame still sees the pair
    EXPECT_EQ(log, (std::vector<std::string>{"A stay B", "B stay A", "A end B", "B end A"}));
  else
    EXPECT_EQ(log, (std::vector<std::string>{"A end B", "B end A"}));
  auto before = log.size();
  Step(3);
  EXPECT_EQ(log.size(), before) << testing::PrintToString(log);
}

INSTANTIATE_TEST_SUITE_P(
    Causes, EndOfOverlap,
    testing::Values(
        EndCase{"DisableCollider", [](SceneObject& a, SceneObject&) { a.GetComponent<Collider2D>()->SetEnabled(false); }, false},
        EndCase{"DisableOtherCollider", [](SceneObject&, SceneObject& b) { b.GetComponent<Collider2D>()->SetEnabled(false); }, false},
        EndCase{"DeactivateObject", [](SceneObject& a, SceneObject&) { a.SetActive(false); }, false},
        EndCase{"SwitchTriggerOff", [](SceneObject& a, SceneObject&) { a.GetComponent<Collider2D>()->SetIsTrigger(false); }, false},
        EndCase{"DisableRigidbody", [](SceneObject& a, SceneObject&) { a.GetComponent<Rigidbody2D>()->SetEnabled(false); }, false},
        EndCase{"MoveApart", [](SceneObject& a, SceneObject&) { a.transform.SetPosition({-3, 0}); }, false},
        EndCase{"ShrinkApart", [](SceneObject& a, SceneObject&) { a.GetComponent<BoxCollider2D>()->SetSize({0.2f, 0.2f}); }, false},
        EndCase{"DestroyObject", [](SceneObject& a, SceneObject&) { a.GetWorld().Destroy(a); }, true},
        EndCase{"DestroyOtherObject", [](SceneObject&, SceneObject& b) { b.GetWorld().Destroy(b); }, true},
        EndCase{"DestroyColliderOnly", [](SceneObject& a, SceneObject&) { a.GetWorld().Destroy(*a.GetComponent<Collider2D>()); }, true},
        EndCase{"DeactivateThenDestroy", [](SceneObject& a, SceneObject&) { a.SetActive(false); a.GetWorld().Destroy(a); }, false}),
    [](const testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, SwitchedOffAndOnBetweenStepsKeepsTheOverlap) {
  auto& a = Box("A", {0, 0}, {1, 1}, true, Body::Kinematic);
  Box("B", {0.8f, 0}, {1, 1}, false);
  Step(2);
  log.clear();
  // A layout pass that switches colliders off and the top one on again, every frame.
  a.SetEnabled(false);
  a.SetEnabled(true);
  a.Object().SetActive(false);
  a.Object().SetActive(true);
  Step();
  EXPECT_EQ(log, (std::vector<std::string>{"A stay B", "B stay A"}));
}

TEST_F(PhysicsTest, ReEnabledColliderBeginsAgain) {
  auto& a = Box("A", {0, 0}, {1, 1}, true, Body::Kinematic);
  Box("B", {0.8f, 0}, {1, 1}, false);
  Step();
  a.SetEnabled(false);
  Step();
  a.SetEnabled(true);
  Step();
  EXPECT_EQ(log, (std::vector<std::string>{"A begin B", "B begin A", "A end B", "B end A", "A begin B", "B begin A"}));
}

// Switched off and queried (which syncs) before being switched on again: the end and the new begin
// arrive in that order in the next step.
TEST_F(PhysicsTest, EndBeforeBeginWhenAQuerySawTheColliderOff) {
  auto& a = Box("A", {0, 0}, {1, 1}, true, Body::Kinematic);
  Box("B", {0.8f, 0}, {1, 1}, false);
  Step();
  log.clear();
  a.SetEnabled(false);
  EXPECT_EQ(physics.OverlapPoint({0, 0}), nullptr);
  a.SetEnabled(true);
  Step();
  EXPECT_EQ(log, (std::vector<std::string>{"A end B", "B end A", "A begin B", "B begin A"}));
}

// ---------------------------------------------------------------- movement through the transform

TEST_F(PhysicsTest, TriggerDraggedThroughASolidBodyPassesThroughThenCollidesOnceSolid) {
  auto& dragged = Box("Held", {-3, 0}, {1, 1}, true, Body::Kinematic);
  auto& solid = Box("Book", {0, 0}, {1, 1}, false, Body::Dynamic);
  auto drag = [&](float from, float to) {
    for (int i = 0; i <= 30; ++i) {
      dragged.GetTransform().SetPosition({from + (to - from) * static_cast<float>(i) / 30.0f, 0});
      Step();
    }
  };
  drag(-3, 3);
  EXPECT_EQ(solid.GetTransform().Position().x, 0.0f);
  EXPECT_EQ(Count("Held begin Book"), 1);
  EXPECT_EQ(Count("Held end Book"), 1);
  EXPECT_EQ(Count("Book end Held"), 1);
  EXPECT_EQ(Count("Held contact-begin Book"), 0);

  log.clear();
  dragged.SetIsTrigger(false);
  drag(3, -3);
  EXPECT_LT(solid.GetTransform().Position().x, -1.0f);  // pushed along
  EXPECT_EQ(Count("Held contact-begin Book"), 1);
  EXPECT_EQ(Count("Book contact-begin Held"), 1);
  EXPECT_EQ(Count("Held begin Book"), 0);
}

TEST_F(PhysicsTest, MovingAParentMovesTheChildsCollider) {
  SceneObject& shelf = world.CreateObject("Shelf");
  auto& child = Box("Slot", {0, 0}, {1, 1}, true);
  child.GetTransform().SetParent(&shelf.transform);
  Box("Hand", {5, 0}, {1, 1}, false, Body::Kinematic);
  Step(2);
  EXPECT_TRUE(log.empty());
  shelf.transform.SetPosition({5, 0});  // only the parent's version changes
  Step();
  EXPECT_EQ(Count("Slot begin Hand"), 1);
  shelf.transform.SetPosition({6.2f, 0});
  Step();
  EXPECT_EQ(Count("Slot end Hand"), 1);
  child.GetTransform().SetParent(nullptr);  // keeps its world pose: still apart
  shelf.transform.SetPosition({5, 0});
  Step();
  EXPECT_EQ(Count("Slot begin Hand"), 1);
}

TEST_F(PhysicsTest, ScaleOfTheObjectScalesTheShape) {
  auto& a = Box("A", {0, 0}, {1, 1}, true, Body::Kinematic);
  Circle("B", {1.5f, 0}, 0.5f, false);  // 0.5 beyond A's edge
  Step();
  EXPECT_TRUE(log.empty());
  a.GetTransform().SetLocalScale({2.2f, 1, 1});  // half width 1.1 reaches the circle
  Step();
  EXPECT_EQ(Count("A begin B"), 1);
}

TEST_F(PhysicsTest, DynamicBodyWritesItsPoseBackAndLandsOnAStaticCollider) {
  physics.SetGravity({0, -9.81f});
  auto& ball = Circle("Ball", {0, 3}, 0.5f, false, Body::Dynamic);
  Box("Floor", {0, 0}, {10, 1}, false);
  Step(150);
  Vec3 p = ball.GetTransform().Position();
  EXPECT_NEAR(p.y, 1.0f, 0.05f);
  EXPECT_NEAR(p.x, 0.0f, 0.01f);
  EXPECT_EQ(Count("Ball contact-begin Floor"), 1);
  EXPECT_GT(Count("Ball contact-stay Floor"), 50);
  EXPECT_EQ(Count("Ball contact-end Floor"), 0);
}

// ---------------------------------------------------------------- order and re-entry

TEST_F(PhysicsTest, ReportsComeEndsFirstThenByColliderIdPair) {
  Box("Z", {0, 0}, {1, 1}, true, Body::Kinematic);  // id 1
  auto& y = Box("Y", {0.8f, 0}, {1, 1}, false);     // id 2
  auto& x = Box("X", {4, 0}, {1, 1}, false);        // id 3
  Box("W", {-0.8f, 0}, {1, 1}, false);              // id 4
  Step();
  EXPECT_EQ(log, (std::vector<std::string>{"Z begin Y", "Y begin Z", "Z begin W", "W begin Z"}));
  log.clear();
  y.GetTransform().SetPosition({4, 0});
  x.GetTransform().SetPosition({0, 0.8f});
  Step();
  EXPECT_EQ(log, (std::vector<std::string>{"Z end Y", "Y end Z", "Z begin X", "X begin Z", "Z stay W", "W stay Z"}));
  log.clear();
  world.Destroy(x.Object());
  Step();  // a destroy's ends come at the end of its frame, after that frame's step
  EXPECT_EQ(log, (std::vector<std::string>{"Z stay X", "X stay Z", "Z stay W", "W stay Z", "Z end X", "X end Z"}));
}

TEST_F(PhysicsTest, ObjectDestroyedInsideItsOwnReportGetsItsEndsAndNoStaleReports) {
  auto& a = Box("A", {0, 0}, {1, 1}, true, Body::Kinematic);
  Box("B", {0.8f, 0}, {1, 1}, false);
  auto& c = Box("C", {-0.8f, 0}, {1, 1}, true);
  auto& d = Box("D", {0, 0.8f}, {1, 1}, false);
  a.Object().GetComponent<ReportLog>()->then = [&](const char* what, Collider2D& other) {
    if (std::string(what) != "begin" || other.Object().Name() != "B") return;
    world.Destroy(a.Object());    // itself
    c.Object().SetActive(false);  // an object whose begin is still to come in this step
    d.SetEnabled(false);          // a collider whose begin is still to come in this step
    a.SetIsTrigger(false);
  };
  Step();
  EXPECT_EQ(log, (std::vector<std::string>{"A begin B", "B begin A", "A end B", "B end A"}));
  Step(3);
  EXPECT_EQ(log.size(), 4u) << testing::PrintToString(log);
  EXPECT_EQ(world.Find("A"), nullptr);
}

TEST_F(PhysicsTest, HookThatSwitchesItsColliderOffGetsNoFurtherStay) {
  auto& a = Box("A", {0, 0}, {1, 1}, true, Body::Kinematic);
  Box("B", {0.8f, 0}, {1, 1}, false);
  Box("C", {-0.8f, 0}, {1, 1}, false);
  int stays = 0;
  a.Object().GetComponent<ReportLog>()->then = [&](const char* what, Collider2D&) {
    if (std::string(what) == "stay" && ++stays == 1) a.SetEnabled(false);
  };
  Step(2);
  // The first stay (with B) switched A off: no stay with C follows in the same step, and both pairs end.
  EXPECT_EQ(Count("A stay B"), 1);
  EXPECT_EQ(Count("A stay C"), 0);
  Step(2);
  EXPECT_EQ(Count("A end B"), 1);
  EXPECT_EQ(Count("A end C"), 1);
  EXPECT_EQ(Count("C end A"), 1);
  EXPECT_EQ(log.size(), 4u + 2u + 4u) << testing::PrintToString(log);
}

// Reports go to a list of each object's listeners: the list has to follow components added and
// destroyed while the game runs, including one added by a hook in the middle of its own object's report.
TEST_F(PhysicsTest, ListenersAddedOrDestroyedWhilePlayingHearFromTheNextReportOn) {
  auto& a = Box("A", {0, 0}, {1, 1}, true, Body::Kinematic);
  Box("B", {0.8f, 0}, {1, 1}, false);
  Step();
  std::vector<std::string> lateLog;
  ReportLog* late = nullptr;
  a.Object().GetComponent<ReportLog>()->then = [&](const char* what, Collider2D&) {
    if (late || std::string(what) != "stay") return;
    late = &a.Object().AddComponent<ReportLog>();
    late->log = &lateLog;
  };
  Step();
  EXPECT_TRUE(lateLog.empty()) << "a listener added by a hook waits for the next report";
  Step();
  EXPECT_EQ(lateLog, (std::vector<std::string>{"A stay B"}));
  world.Destroy(*late);
  Step(2);  // the destroy is carried out at the end of the first of these frames
  EXPECT_EQ(lateLog.size(), 2u) << testing::PrintToString(lateLog);
  EXPECT_EQ(Count("A stay B"), 4);
}

// A listener that hears stays from some layers only: the others' stays do not reach it, on a steady step
// or a careful one, while their begins and ends do; a layer changed while touching counts from the next
// step.
TEST_F(PhysicsTest, StaysReachAListenerOnlyFromTheLayersItHearsThemFrom) {
  auto& a = Box("A", {0, 0}, {2, 2}, true, Body::Kinematic);
  auto& b = Box("B", {0, 1.2f}, {1, 1}, false);
  auto& c = Box("C", {1.2f, 0}, {1, 1}, false);
  auto& elsewhere = Box("D", {20, 0}, {1, 1}, false);
  b.Object().SetLayer(3);
  c.Object().SetLayer(5);
  a.Object().HearStaysFrom(*a.Object().GetComponent<ReportLog>(), 1u << 3);
  Step(3);
  auto heardByA = [&] {
    std::vector<std::string> lines;
    for (const std::string& line : log)
      if (line.rfind("A ", 0) == 0) lines.push_back(line);
    log.clear();
    return lines;
  };
  EXPECT_EQ(Count("C stay A"), 2);  // the other side hears every stay
  EXPECT_EQ(heardByA(), (std::vector<std::string>{"A begin B", "A begin C", "A stay B", "A stay B"}));
  c.Object().SetLayer(3);
  Step();
  EXPECT_EQ(heardByA(), (std::vector<std::string>{"A stay B", "A stay C"}));
  // B's stay hook switches a collider off: the rest of that step goes the careful way.
  c.Object().SetLayer(5);
  b.Object().GetComponent<ReportLog>()->then = [&](const char* what, Collider2D&) {
    if (std::string(what) == "stay") elsewhere.SetEnabled(false);
  };
  Step();
  b.Object().GetComponent<ReportLog>()->then = nullptr;
  EXPECT_EQ(heardByA(), (std::vector<std::string>{"A stay B"}));
  c.Object().transform.SetPosition(Vec2{9, 0});
  Step();
  EXPECT_EQ(heardByA(), (std::vector<std::string>{"A end C", "A stay B"}));
}

// Counts the stays it hears, without logging them.
class StayCount : public engine::Component {
 public:
  int stays = 0;
  void OnOverlapStay(Collider2D&) override { ++stays; }
};

// Touching pairs far from the rest, each side counting its stays (behind `gate` when given): enough of
// them make the delivery's loops fetch ahead, as in a large scene.
std::vector<StayCount*> AddFillerPairs(engine::World& world, int pairs, const std::uint64_t* gate = nullptr) {
  std::vector<StayCount*> fillers;
  for (int i = 0; i < pairs; ++i)
    for (int side = 0; side < 2; ++side) {
      SceneObject& o = world.CreateObject("filler");
      o.transform.SetPosition({10.0f + 3.0f * static_cast<float>(i), 0.5f * static_cast<float>(side)});
      if (side == 0) o.AddComponent<Rigidbody2D>().SetBodyType(BodyType2D::Kinematic);
      auto& count = o.AddComponent<StayCount>();
      if (gate) o.HearStaysOnChangeOf(count, *gate);
      fillers.push_back(&count);
      auto& box = o.AddComponent<BoxCollider2D>();
      box.SetSize({1, 1});
      box.SetIsTrigger(side == 0);
    }
  return fillers;
}

// A stay gate's counter lives as long as the process (the engine keeps its address).
std::uint64_t testGate = 0;

// Lines heard by `who` ("A" for "A stay B"), taken out of the log.
std::vector<std::string> TakeHeardBy(std::vector<std::string>& log, const std::string& who) {
  std::vector<std::string> heard, rest;
  for (const std::string& line : log) (line.rfind(who + " ", 0) == 0 ? heard : rest).push_back(line);
  log = rest;
  return heard;
}

// A listener behind a stay gate hears one stay of each overlap, then stays in the step after its counter
// moved or a component came or went anywhere, and none while neither happens; its begins and ends come as
// always, and the other sides hear every stay.
TEST_F(PhysicsTest, StaysBehindAGateComeOnlyInStepsAfterItsCounterMoved) {
  auto& a = Box("A", {0, 0}, {2, 2}, true, Body::Kinematic);
  auto& b = Box("B", {0, 1.2f}, {1, 1}, false);
  auto& c = Box("C", {1.2f, 0}, {1, 1}, false);
  a.Object().HearStaysOnChangeOf(*a.Object().GetComponent<ReportLog>(), testGate);
  // Beside it, one that hears one stay of each overlap: another gate moving does not open its own.
  auto& once = b.Object().AddComponent<StayCount>();
  b.Object().HearOneStayOfEachOverlap(once);
  Step(4);
  EXPECT_EQ(Count("B stay A"), 3);
  // One stay of each overlap after its begin; then none while the gate stands.
  EXPECT_EQ(TakeHeardBy(log, "A"), (std::vector<std::string>{"A begin B", "A begin C", "A stay B", "A stay C"}));
  ++testGate;
  Step(3);
  EXPECT_EQ(TakeHeardBy(log, "A"), (std::vector<std::string>{"A stay B", "A stay C"}));
  world.CreateObject("x").AddComponent<ReportLog>();
  Step(3);
  EXPECT_EQ(TakeHeardBy(log, "A"), (std::vector<std::string>{"A stay B", "A stay C"}));
  c.Object().transform.SetPosition(Vec2{9, 0});
  Step(3);
  EXPECT_EQ(TakeHeardBy(log, "A"), (std::vector<std::string>{"A end C"}));
  c.Object().transform.SetPosition(Vec2{1.2f, 0});  // a new overlap: one stay of it again
  Step(3);
  EXPECT_EQ(TakeHeardBy(log, "A"), (std::vector<std::string>{"A begin C", "A stay C"}));
  EXPECT_EQ(Count("B stay A"), 15);
  EXPECT_EQ(once.stays, 2) << "its first stay, and the one after a component came";
}

// One stay of each overlap, however the pair comes to be listed: an overlap that ends and begins again
// while its pair lives on (the shapes part by less than the broad phase's margin), and one whose first
// listing is a build from every pair (a component came in the same step).
TEST_F(PhysicsTest, AGatedListenerHearsOneStayOfEachNewOverlap) {
  auto& a = Box("A", {0, 0}, {2, 2}, true, Body::Kinematic);
  Box("B", {0, 1.2f}, {1, 1}, false);
  auto& c = Box("C", {1.2f, 0}, {1, 1}, false);
  a.Object().HearStaysOnChangeOf(*a.Object().GetComponent<ReportLog>(), testGate);
  Step(4);
  log.clear();
  c.Object().transform.SetPosition(Vec2{1.55f, 0});
  Step(3);
  EXPECT_EQ(TakeHeardBy(log, "A"), (std::vector<std::string>{"A end C"}));
  c.Object().transform.SetPosition(Vec2{1.2f, 0});
  Step(4);
  EXPECT_EQ(TakeHeardBy(log, "A"), (std::vector<std::string>{"A begin C", "A stay C"}));
  c.Object().transform.SetPosition(Vec2{9, 0});
  Step(2);
  log.clear();
  c.Object().transform.SetPosition(Vec2{1.2f, 0});
  Step();
  world.CreateObject("x").AddComponent<ReportLog>();
  Step(4);
  // The open part (where the first stay of C is) goes out before the gated one.
  EXPECT_EQ(TakeHeardBy(log, "A"), (std::vector<std::string>{"A begin C", "A stay C", "A stay B"}));
}

// Set by a stay with one collider, cleared by its end: the flag an object of two colliders over that
// collider keeps with both overlaps.
class ArrivalAt : public engine::Component {
 public:
  Collider2D* at = nullptr;
  bool arrived = false;
  void OnOverlapStay(Collider2D& other) override {
    if (&other == at) arrived = true;
  }
  void OnOverlapEnd(Collider2D& other) override {
    if (&other == at) arrived = false;
  }
};

// The end of one of two overlaps with the same collider clears what the other's stays set: the other
// owes the gated listener a stay again, so the flag is back at once while that overlap goes on.
TEST_F(PhysicsTest, AnEndOwesTheObjectsOtherOverlapsWithThatColliderAStayAgain) {
  auto& a = Box("A", {0, 0}, {4, 4}, true, Body::Kinematic);
  auto& small = a.Object().AddComponent<BoxCollider2D>();
  small.SetSize({1, 1});
  small.SetOffset({1.5f, 0});
  small.SetIsTrigger(true);
  auto& o = Box("O", {1.5f, 0}, {1, 1}, false);
  auto& arrival = a.Object().AddComponent<ArrivalAt>();
  arrival.at = &o;
  a.Object().HearOneStayOfEachOverlap(arrival);
  Step(4);
  ASSERT_TRUE(arrival.arrived);
  ASSERT_EQ(Count("A begin O"), 2);
  o.Object().transform.SetPosition(Vec2{-1.5f, 0});  // out of the small box, still in the large one
  Step();
  ASSERT_EQ(Count("A end O"), 1);
  EXPECT_TRUE(arrival.arrived) << "the large box still overlaps O";
  Step(3);
  EXPECT_TRUE(arrival.arrived);
}

// The counter moved by a hook in the middle of a step: the gated listener hears that step's stays (the
// gated part runs after the open one) and the next step's, then none.
TEST_F(PhysicsTest, ACounterMovedByAStayHookOpensTheGateAtOnceAndForTheNextStep) {
  auto& a = Box("A", {0, 0}, {2, 2}, true, Body::Kinematic);
  auto& b = Box("B", {0, 1.2f}, {1, 1}, false);
  Box("C", {1.2f, 0}, {1, 1}, false);
  a.Object().HearStaysOnChangeOf(*a.Object().GetComponent<ReportLog>(), testGate);
  Step(4);
  log.clear();
  bool moved = false;
  b.Object().GetComponent<ReportLog>()->then = [&](const char* what, Collider2D&) {
    if (!moved && std::string(what) == "stay") ++testGate, moved = true;
  };
  Step();
  EXPECT_EQ(TakeHeardBy(log, "A"), (std::vector<std::string>{"A stay B", "A stay C"}));
  Step();
  EXPECT_EQ(TakeHeardBy(log, "A"), (std::vector<std::string>{"A stay B", "A stay C"}));
  Step(2);
  EXPECT_TRUE(TakeHeardBy(log, "A").empty());
  b.Object().GetComponent<ReportLog>()->then = nullptr;
}

std::uint64_t otherTestGate = 0;

// Moves `gate` once, from a stay, when armed.
class GateMover : public engine::Component {
 public:
  std::uint64_t* gate = nullptr;
  void OnOverlapStay(Collider2D&) override {
    if (gate) ++*gate, gate = nullptr;
  }
};

// A gated hook that moves another gate's counter: that gate's entries after it in the step hear the
// step's stay at once (and the next step's), before it its entries wait for the next step.
TEST_F(PhysicsTest, AGatedHookThatMovesAnotherGateOpensItsLaterEntriesAtOnce) {
  auto& a = Box("A", {0, 0}, {2, 2}, true, Body::Kinematic);
  Box("B", {0, 1.2f}, {1, 1}, false);
  auto& c = Box("C", {1.2f, 0}, {1, 1}, false);
  c.Object().HearStaysOnChangeOf(*c.Object().GetComponent<ReportLog>(), testGate);
  auto& mover = a.Object().AddComponent<GateMover>();
  a.Object().HearStaysOnChangeOf(mover, otherTestGate);
  Step(4);
  log.clear();
  mover.gate = &testGate;
  ++otherTestGate;
  Step();  // the mover hears its stay of B first (the lower key), then C's listener is due
  EXPECT_EQ(Count("C stay A"), 1);
  Step();
  EXPECT_EQ(Count("C stay A"), 2);
  Step(2);
  EXPECT_EQ(Count("C stay A"), 2);
}

// Switches a far collider off once, from its stay with the object named `with`: the rest of that step
// goes the careful way.
class Breaker : public engine::Component {
 public:
  std::string with;
  Collider2D* far = nullptr;
  void OnOverlapStay(Collider2D& other) override {
    if (far && other.Object().Name() == with) far->SetEnabled(false), far = nullptr;
  }
};

struct GatedBreakCase {
  const char* name;
  bool gatedOnA;         // A's listener waits on the gate, else those of B, C and D
  const char* breakerOn;  // the object whose open hook breaks the step at its stay with C (or with A);
                          // null: A's gated listener does, at its stay of C
};

// Hooks that change something in the middle of a step whose gate has moved: every side of every pair,
// behind the gate or not, hears that step's stay exactly once, and the next step's (the gated part did
// not all go out); the step after that, the gated sides hear nothing.
class GatedBreakTable : public PhysicsTest, public testing::WithParamInterface<std::tuple<GatedBreakCase, bool>> {};

TEST_P(GatedBreakTable, EverySideHearsEachStayOnceWhenAHookChangesSomething) {
  const auto& [c, large] = GetParam();
  auto& a = Box("A", {0, 0}, {2, 2}, true, Body::Kinematic);
  auto& b = Box("B", {0, 1.2f}, {1, 1}, false);
  auto& cc = Box("C", {1.2f, 0}, {1, 1}, false);
  auto& d = Box("D", {0, -1.2f}, {1, 1}, false);
  auto& far = Box("E", {-30, 0}, {1, 1}, false);
  std::vector<SceneObject*> gated = c.gatedOnA ? std::vector<SceneObject*>{&a.Object()}
                                                : std::vector<SceneObject*>{&b.Object(), &cc.Object(), &d.Object()};
  for (SceneObject* o : gated) o->HearStaysOnChangeOf(*o->GetComponent<ReportLog>(), testGate);
  // A large scene: enough gated pairs that the gated part's loop fetches ahead.
  std::vector<StayCount*> fillers = large ? AddFillerPairs(world, 4200, &testGate) : std::vector<StayCount*>{};
  Step(4);
  bool done = false;  // the gated hook's change is made once
  if (c.breakerOn) {
    auto& breaker = world.Find(c.breakerOn)->AddComponent<Breaker>();
    breaker.with = std::string(c.breakerOn) == "A" ? "C" : "A";
    Step(3);  // the new component opens the gate; then it stands again
    breaker.far = &far;
  } else {
    a.Object().GetComponent<ReportLog>()->then = [&](const char* what, Collider2D& other) {
      if (!done && std::string(what) == "stay" && other.Object().Name() == "C")
        far.SetEnabled(false), done = true;
    };
  }
  for (StayCount* f : fillers) f->stays = 0;
  log.clear();
  ++testGate;
  const std::vector<std::string> all = {"A stay B", "A stay C", "A stay D", "B stay A", "C stay A", "D stay A"};
  auto sorted = [](std::vector<std::string> v) { return std::sort(v.begin(), v.end()), v; };
  Step();
  EXPECT_EQ(sorted(log), all) << "the step of the change";
  log.clear();
  Step();
  EXPECT_EQ(sorted(log), all) << "the next step";
  log.clear();
  Step();
  for (SceneObject* o : gated) EXPECT_TRUE(TakeHeardBy(log, o->Name()).empty()) << o->Name() << " heard a stay";
  EXPECT_EQ(log.size(), 3u) << testing::PrintToString(log);
  int wrong = 0;
  for (const StayCount* f : fillers) wrong += f->stays != 2;
  EXPECT_EQ(wrong, 0) << "filler sides that did not hear the two steps' stays";
  a.Object().GetComponent<ReportLog>()->then = nullptr;
}

INSTANTIATE_TEST_SUITE_P(
    StayGates, GatedBreakTable,
    testing::Combine(testing::Values(GatedBreakCase{"OpenHookOfSideBBreaks", true, "C"},
                                     GatedBreakCase{"OpenHookOfSideABreaks", true, "A"},
                                     GatedBreakCase{"OpenHookOfSideABreaksOtherSidesGated", false, "A"},
                                     GatedBreakCase{"OpenHookOfSideBBreaksOtherSidesGated", false, "C"},
                                     GatedBreakCase{"GatedHookBreaks", true, nullptr}),
                     testing::Bool()),
    [](const testing::TestParamInfo<std::tuple<GatedBreakCase, bool>>& info) {
      return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "InALargeScene" : "");
    });

// Objects moved at random, a few at a time and now and then all at once: every step each side of each
// pair hears exactly what the overlap did (begin, stay, end or nothing), whatever mix of pairs began and
// ended since the last step.
TEST_F(PhysicsTest, RandomMovesReportEveryPairExactlyAsItsOverlapGoes) {
  constexpr int kObjects = 60;
  std::mt19937 random(7);
  // Positions on a grid of 0.3: two unit boxes are always clearly apart or clearly overlapping.
  std::uniform_int_distribution<int> cell(0, 30);
  std::uniform_int_distribution<int> pick(0, kObjects - 1);
  std::vector<SceneObject*> objects;
  std::vector<Vec2> at(kObjects);
  for (int i = 0; i < kObjects; ++i) {
    at[i] = {0.3f * static_cast<float>(cell(random)), 0.3f * static_cast<float>(cell(random))};
    objects.push_back(&Box("o" + std::to_string(i), at[i], {1, 1}, true, Body::Kinematic).Object());
  }
  auto overlapping = [&](int i, int j) {
    return std::abs(at[i].x - at[j].x) < 1 && std::abs(at[i].y - at[j].y) < 1;
  };
  std::vector<std::vector<bool>> was(kObjects, std::vector<bool>(kObjects, false));
  int mismatches = 0, reports = 0;
  for (int step = 0; step < 300; ++step) {
    const int moves = step % 50 == 49 ? kObjects : 1 + step % 4;
    for (int m = 0; m < moves; ++m) {
      const int i = moves == kObjects ? m : pick(random);
      at[i] = {0.3f * static_cast<float>(cell(random)), 0.3f * static_cast<float>(cell(random))};
      objects[i]->transform.SetPosition(at[i]);
    }
    log.clear();
    Step();
    std::map<std::string, std::string> heard;  // "oI oJ" -> what oI heard of oJ
    for (const std::string& line : log) {
      const auto first = line.find(' '), second = line.rfind(' ');
      const std::string pairName = line.substr(0, first) + " " + line.substr(second + 1);
      mismatches += heard.count(pairName);  // one report a side a step
      heard[pairName] = line.substr(first + 1, second - first - 1);
    }
    reports += static_cast<int>(log.size());
    for (int i = 0; i < kObjects; ++i)
      for (int j = 0; j < kObjects; ++j) {
        if (i == j) continue;
        const bool now = overlapping(i, j);
        const char* expected = now && was[i][j] ? "stay" : now ? "begin" : was[i][j] ? "end" : "";
        auto it = heard.find("o" + std::to_string(i) + " o" + std::to_string(j));
        const std::string got = it == heard.end() ? "" : it->second;
        if (got != expected) {
          if (++mismatches < 5) ADD_FAILURE() << "step " << step << ": o" << i << " heard '" << got << "' of o" << j
                                              << ", expected '" << expected << "'";
        }
        was[i][j] = now;
      }
  }
  EXPECT_EQ(mismatches, 0);
  EXPECT_GT(reports, 3000);  // the scene kept many pairs touching
}

// A hook may run physics steps of its own in the middle of a delivery, with pairs ending (and beginning
// again) in them: those steps deliver in full, and the delivery around them goes on with the pairs it has
// left, as they are then: a pair that ended meanwhile hears no further stay.
struct InnerStepCase {
  friend void PrintTo(const InnerStepCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  bool dComesBack;  // D leaves in the first inner step; a second one puts it back
  std::vector<std::string> thatStep;
};

class InnerSteps : public PhysicsTest, public testing::WithParamInterface<InnerStepCase> {};

TEST_P(InnerSteps, StepsRunByAStayHookDeliverInFullAndTheStepAroundThemGoesOn) {
  const InnerStepCase& c = GetParam();
  Box("A", {0, 0}, {2, 2}, true, Body::Kinematic);
  auto& b = Box("B", {0, 1.2f}, {1, 1}, false);
  Box("C", {1.2f, 0}, {1, 1}, false);
  auto& d = Box("D", {0, -1.2f}, {1, 1}, false);
  Step(3);
  bool done = false;
  const float dt = world.GetTime().fixedDeltaTime;
  b.Object().GetComponent<ReportLog>()->then = [&](const char* what, Collider2D&) {
    if (done || std::string(what) != "stay") return;
    done = true;
    d.Object().transform.SetPosition(Vec2{0, -9});
    physics.FixedStep(dt);
    if (!c.dComesBack) return;
    d.Object().transform.SetPosition(Vec2{0, -1.2f});
    physics.FixedStep(dt);
  };
  log.clear();
  Step();
  EXPECT_EQ(log, c.thatStep) << testing::PrintToString(log);
  log.clear();
  Step();
  std::vector<std::string> next{"A stay B", "B stay A", "A stay C", "C stay A"};
  if (c.dComesBack) next.insert(next.end(), {"A stay D", "D stay A"});
  EXPECT_EQ(log, next);
  b.Object().GetComponent<ReportLog>()->then = nullptr;
}

INSTANTIATE_TEST_SUITE_P(
    StepsInsideADelivery, InnerSteps,
    testing::Values(
        InnerStepCase{"PairEndsAndBeginsAgain", true,
                      {"A stay B", "B stay A",                                                    // B's hook steps:
                       "A end D", "D end A", "A stay B", "B stay A", "A stay C", "C stay A",      // D has gone,
                       "A stay B", "B stay A", "A stay C", "C stay A", "A begin D", "D begin A",  // D is back;
                       "A stay C", "C stay A", "A stay D", "D stay A"}},                         // the step goes on
        InnerStepCase{"PairEnds", false,
                      {"A stay B", "B stay A",                                                // B's hook steps:
                       "A end D", "D end A", "A stay B", "B stay A", "A stay C", "C stay A",  // D has gone;
                       "A stay C", "C stay A"}}),                                            // the step goes on
    [](const testing::TestParamInfo<InnerStepCase>& info) { return std::string(info.param.name); });

// A steady step delivers its stays from a flattened list; a hook that changes something in the middle of
// it must be heard exactly as if every report had been checked on its own: a listener added to an object
// later in the step hears that object's next report, a collider switched off reports no more stays.
struct MidStepCase {
  friend void PrintTo(const MidStepCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  std::function<void(engine::World& w, SceneObject& c, SceneObject& d, std::vector<std::string>& log)> act;
  std::vector<std::string> thatStep, nextStep;
};

// The case, and whether the scene also holds enough other touching pairs (each side listening) that a
// large scene's delivery runs: the changing pairs come first, the others after them.
class MidStepTable : public PhysicsTest, public testing::WithParamInterface<std::tuple<MidStepCase, bool>> {
 protected:
  static constexpr int kFillerPairs = 4200;  // 8,400 stay entries and bodies
  std::vector<StayCount*> fillers;
  void AddFillerPairs() { fillers = ::AddFillerPairs(world, kFillerPairs); }
  // Every filler side heard one stay a step from the third step on.
  void ExpectFillerStays(int steps) {
    int wrong = 0;
    for (const StayCount* f : fillers) wrong += f->stays != steps;
    EXPECT_EQ(wrong, 0) << "filler sides that did not hear " << steps << " stays";
  }
};

TEST_P(MidStepTable, ChangeMadeByAStayHookIsHeardAsItHappens) {
  const auto& [c, large] = GetParam();
  auto& a = Box("A", {0, 0}, {2, 2}, true, Body::Kinematic);
  auto& b = Box("B", {0, 1.2f}, {1, 1}, false);
  auto& cc = Box("C", {1.2f, 0}, {1, 1}, false);
  auto& d = Box("D", {0, -1.2f}, {1, 1}, false);
  (void)a;
  // B's second listener hears every stay of B, including the one whose first listener made the change.
  auto& second = b.Object().AddComponent<StayCount>();
  if (large) AddFillerPairs();
  Step(3);  // begins, then steady stays
  bool done = false;
  b.Object().GetComponent<ReportLog>()->then = [&](const char* what, Collider2D&) {
    if (done || std::string(what) != "stay") return;
    done = true;
    c.act(world, cc.Object(), d.Object(), log);
  };
  log.clear();
  Step();
  EXPECT_EQ(log, c.thatStep);
  log.clear();
  Step();
  EXPECT_EQ(log, c.nextStep);
  EXPECT_EQ(second.stays, 4);
  if (large) ExpectFillerStays(4);
  b.Object().GetComponent<ReportLog>()->then = nullptr;  // the teardown's ends come after `done` has gone
}

INSTANTIATE_TEST_SUITE_P(
    SteadyStays, MidStepTable,
    testing::Combine(testing::Values(
        MidStepCase{"NothingChanges", [](engine::World&, SceneObject&, SceneObject&, std::vector<std::string>&) {},
                    {"A stay B", "B stay A", "A stay C", "C stay A", "A stay D", "D stay A"},
                    {"A stay B", "B stay A", "A stay C", "C stay A", "A stay D", "D stay A"}},
        MidStepCase{"ListenerAddedToALaterObject",
                    [](engine::World&, SceneObject&, SceneObject& d, std::vector<std::string>& log) {
                      d.AddComponent<ReportLog>().log = &log;
                    },
                    {"A stay B", "B stay A", "A stay C", "C stay A", "A stay D", "D stay A", "D stay A"},
                    {"A stay B", "B stay A", "A stay C", "C stay A", "A stay D", "D stay A", "D stay A"}},
        MidStepCase{"LaterColliderSwitchedOff",
                    [](engine::World&, SceneObject& c, SceneObject&, std::vector<std::string>&) {
                      c.GetComponent<BoxCollider2D>()->SetEnabled(false);
                    },
                    {"A stay B", "B stay A", "A stay D", "D stay A"},
                    {"A end C", "C end A", "A stay B", "B stay A", "A stay D", "D stay A"}},
        MidStepCase{"LaterObjectDeactivated",
                    [](engine::World&, SceneObject&, SceneObject& d, std::vector<std::string>&) { d.SetActive(false); },
                    {"A stay B", "B stay A", "A stay C", "C stay A"},
                    {"A end D", "D end A", "A stay B", "B stay A", "A stay C", "C stay A"}},
        MidStepCase{"LaterListenerDestroyedAtTheFrameEnd",
                    [](engine::World& w, SceneObject& c, SceneObject&, std::vector<std::string>&) {
                      w.Destroy(*c.GetComponent<ReportLog>());
                    },
                    {"A stay B", "B stay A", "A stay C", "C stay A", "A stay D", "D stay A"},
                    {"A stay B", "B stay A", "A stay C", "A stay D", "D stay A"}}),
                     testing::Bool()),
    [](const testing::TestParamInfo<std::tuple<MidStepCase, bool>>& info) {
      return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "InALargeScene" : "");
    });

}  // namespace
