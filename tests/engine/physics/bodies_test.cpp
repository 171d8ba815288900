/*
 * Steps bodies through the shared fixture and checks what reaches their transforms, the report log
 * and the scene loader. Tests place boxes in code, advance whole fixed steps and compare the
 * result with hand-computed motion. The scene-file tests go through JSON instead, first with every
 * field valid and then with a table of bad fields. Gravity starts at zero in the fixture, so a
 * test that needs falling sets it first.
 */
#include "physics_fixture.h"

namespace {

// ---------------------------------------------------------------- constraints

struct ConstraintCase {
  friend void PrintTo(const ConstraintCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  BodyConstraints constraints;
  // Expected outcome after the run: whether x, y and the rotation have left zero.
  bool movesX, movesY, turns;
};

// The fixture already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class Constraints : public PhysicsTest, public testing::WithParamInterface<ConstraintCase> {};

TEST_P(Constraints, FreezeWhatTheySay) {
  physics.SetGravity({0, -9.81f});
  // Starting at the origin without rotation lets the checks below treat any nonzero value as
  // movement.
  auto& box = Box("Box", {0, 0}, {1, 1}, false, Body::Dynamic);
  auto& rb = *box.Object().GetComponent<Rigidbody2D>();
  rb.SetConstraints(GetParam().constraints);
  rb.SetVelocity({2, 0});
  rb.SetAngularVelocity(90);
  // 25 steps are half a second: a free body travels 2 * 0.5 = 1 in x and turns 90 * 0.5 = 45
  // degrees, while gravity supplies the y movement.
  Step(25);
  Vec3 p = box.GetTransform().Position();
  float turn = box.GetTransform().Rotation();
  // The comparison with zero is exact on purpose: a frozen axis may not drift even by a rounding
  // error.
  EXPECT_EQ(p.x != 0.0f, GetParam().movesX) << p.x;
  EXPECT_EQ(p.y != 0.0f, GetParam().movesY) << p.y;
  EXPECT_EQ(turn != 0.0f, GetParam().turns) << turn;
  if (GetParam().movesX) {
    EXPECT_NEAR(p.x, 1.0f, 0.01f);
  } else {
    // Freezing x must also cancel the velocity set earlier, not just hold the position.
    EXPECT_EQ(rb.Velocity().x, 0.0f);
  }
  if (GetParam().turns) {
    EXPECT_NEAR(turn, 45.0f, 0.5f);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, Constraints,
    testing::Values(ConstraintCase{"None", BodyConstraints::None, true, true, true},
                    ConstraintCase{"FreezePositionX", BodyConstraints::FreezePositionX, false, true, true},
                    ConstraintCase{"FreezePositionY", BodyConstraints::FreezePositionY, true, false, true},
                    ConstraintCase{"FreezePosition", BodyConstraints::FreezePosition, false, false, true},
                    ConstraintCase{"FreezeRotation", BodyConstraints::FreezeRotation, true, true, false},
                    ConstraintCase{"FreezeXAndRotation", BodyConstraints::FreezePositionX | BodyConstraints::FreezeRotation, false, true, false},
                    ConstraintCase{"FreezeAll", BodyConstraints::FreezeAll, false, false, false}),
    [](const testing::TestParamInfo<ConstraintCase>& info) { return std::string(info.param.name); });

// Constraints may change while the body is already falling. Freezing has to stop it at exactly its
// current height, and lifting the freeze has to let it fall again within one step.
TEST_F(PhysicsTest, ConstraintsSetBetweenStepsHoldFromTheNextStep) {
  physics.SetGravity({0, -9.81f});
  auto& box = Box("Box", {0, 0}, {1, 1}, false, Body::Dynamic);
  auto& rb = *box.Object().GetComponent<Rigidbody2D>();
  Step(10);
  float y = box.GetTransform().Position().y;
  EXPECT_LT(y, 0.0f);
  rb.SetConstraints(BodyConstraints::FreezeAll);
  Step(10);
  EXPECT_EQ(box.GetTransform().Position().y, y);
  rb.SetConstraints(BodyConstraints::None);
  Step();
  EXPECT_LT(box.GetTransform().Position().y, y);
  // A frozen body dragged through its transform still goes where it is put.
  rb.SetConstraints(BodyConstraints::FreezeAll);
  box.GetTransform().SetPosition({3, 4});
  Step(5);
  EXPECT_EQ(box.GetTransform().Position(), Vec3(3, 4, 0));
}

// ---------------------------------------------------------------- body types and settings

TEST_F(PhysicsTest, BodyTypesAndGravityScale) {
  // Free fall for one second gives 10 * 1 / 2 = 5 units; the 0.2 tolerance leaves room for
  // integrating in steps. The boxes stand 3 apart and are 1 wide, so none touches another.
  physics.SetGravity({0, -10});
  auto& dynamic = Box("Dynamic", {0, 0}, {1, 1}, false, Body::Dynamic);
  auto& floating = Box("Floating", {3, 0}, {1, 1}, false, Body::Dynamic);
  floating.Object().GetComponent<Rigidbody2D>()->SetGravityScale(0);
  auto& kinematic = Box("Kinematic", {6, 0}, {1, 1}, false, Body::Kinematic);
  auto& still = Box("Static", {9, 0}, {1, 1}, false, Body::Static);
  // No Rigidbody2D at all, which must behave like the static one here.
  auto& plain = Box("Plain", {12, 0}, {1, 1}, false);
  Step(50);  // one second
  EXPECT_NEAR(dynamic.GetTransform().Position().y, -5.0f, 0.2f);
  EXPECT_EQ(floating.GetTransform().Position().y, 0.0f);
  EXPECT_EQ(kinematic.GetTransform().Position().y, 0.0f);
  EXPECT_EQ(still.GetTransform().Position().y, 0.0f);
  EXPECT_EQ(plain.GetTransform().Position().y, 0.0f);

  // A kinematic body moves by its velocity and writes that back; made dynamic it starts to fall.
  auto& rb = *kinematic.Object().GetComponent<Rigidbody2D>();
  rb.SetVelocity({1, 0});
  Step(50);
  // Start x 6 plus 1 unit per second for one second.
  EXPECT_NEAR(kinematic.GetTransform().Position().x, 7.0f, 0.01f);
  EXPECT_EQ(kinematic.GetTransform().Position().y, 0.0f);
  rb.SetBodyType(BodyType2D::Dynamic);
  Step(5);
  EXPECT_LT(kinematic.GetTransform().Position().y, 0.0f);
}

// Simulation runs in world space while the transform stores a local pose, so the result has to be
// converted through the parent. The child starts at the parent's origin; a fall of about 1.25 is
// world offset (0, -1.25), which under a parent turned by 90 is local (-1.25, 0).
TEST_F(PhysicsTest, DynamicChildWritesItsWorldPoseUnderARotatedParent) {
  physics.SetGravity({0, -10});
  SceneObject& parent = world.CreateObject("Parent");
  parent.transform.SetPosition({5, 5, 2});
  parent.transform.SetRotation(90);
  auto& child = Box("Child", {5, 5}, {1, 1}, false, Body::Dynamic);
  child.GetTransform().SetParent(&parent.transform);
  child.Object().GetComponent<Rigidbody2D>()->SetConstraints(BodyConstraints::FreezeRotation);
  Step(25);
  Vec3 p = child.GetTransform().Position();
  EXPECT_NEAR(p.x, 5.0f, 1e-4f);
  EXPECT_LT(p.y, 4.0f);  // fell in world space, whatever the parent's rotation
  EXPECT_NEAR(child.GetTransform().LocalPosition().x, p.y - 5.0f, 1e-4f);  // the parent is turned by 90
}

// The boxes overlap from the start, being 0.5 apart and 1 wide, yet two static colliders report
// nothing. A body on one of them is enough for both sides to be told.
TEST_F(PhysicsTest, CollidersWithoutABodyAreStaticAndAddingOneMakesThemReport) {
  auto& a = Box("A", {0, 0}, {1, 1}, true);
  Box("B", {0.5f, 0}, {1, 1}, false);
  Step(2);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(a.AttachedRigidbody(), nullptr);
  auto& rb = a.Object().AddComponent<Rigidbody2D>();
  rb.SetBodyType(BodyType2D::Kinematic);
  EXPECT_EQ(a.AttachedRigidbody(), &rb);
  Step();
  EXPECT_EQ(log, (std::vector<std::string>{"A begin B", "B begin A"}));
  // Removing the body makes A static again, which ends the overlap. The second step shows that the
  // end is reported once per side and not repeated.
  world.Destroy(rb);
  Step();
  Step();
  EXPECT_EQ(Count("A end B"), 1);
  EXPECT_EQ(Count("B end A"), 1);
}

// ---------------------------------------------------------------- scene files

TEST_F(PhysicsTest, SceneFilesSetEveryField) {
  // Constraints may be a list or a single name. Pen leaves out bodyType to show that the default
  // is Dynamic.
  ASSERT_EQ(LoadScene(R"({"objects": [
    {"name": "Book", "components": [
      {"type": "Rigidbody2D", "bodyType": "Kinematic", "gravityScale": 0.5,
       "constraints": ["FreezePositionX", "FreezeRotation"]},
      {"type": "BoxCollider2D", "size": [2, 0.5], "offset": [0.25, -1], "isTrigger": true}]},
    {"name": "Pen", "components": [
      {"type": "Rigidbody2D", "constraints": "FreezeAll"},
      {"type": "CircleCollider2D", "radius": 0.3, "enabled": false}]}
  ]})"),
            "");
  SceneObject& book = *world.Find("Book");
  auto& rb = *book.GetComponent<Rigidbody2D>();
  EXPECT_EQ(rb.BodyType(), BodyType2D::Kinematic);
  EXPECT_EQ(rb.GravityScale(), 0.5f);
  EXPECT_EQ(rb.Constraints(), BodyConstraints::FreezePositionX | BodyConstraints::FreezeRotation);
  auto& box = *book.GetComponent<BoxCollider2D>();
  EXPECT_EQ(box.Size(), Vec2(2, 0.5f));
  EXPECT_EQ(box.Offset(), Vec2(0.25f, -1));
  EXPECT_TRUE(box.IsTrigger());
  SceneObject& pen = *world.Find("Pen");
  EXPECT_EQ(pen.GetComponent<Rigidbody2D>()->BodyType(), BodyType2D::Dynamic);
  EXPECT_EQ(pen.GetComponent<Rigidbody2D>()->Constraints(), BodyConstraints::FreezeAll);
  EXPECT_EQ(pen.GetComponent<CircleCollider2D>()->Radius(), 0.3f);
  EXPECT_FALSE(pen.GetComponent<CircleCollider2D>()->Enabled());
  // Book stays at the origin, so its box is centred on its offset and covers x -0.75 to 1.25 and y
  // -1.25 to -0.75. A trigger is still found by the query.
  EXPECT_EQ(physics.OverlapPoint({0.25f, -1}), &box);
  // Pen's circle of radius 0.3 would cover this point, but it is disabled, and Book's box lies
  // below it.
  EXPECT_EQ(physics.OverlapPoint({0, 0}), nullptr);
}

struct BadField {
  friend void PrintTo(const BadField& c, std::ostream* os) { *os << c.name; }
  const char* name;
  const char* component;
  const char* expect;  // part of the message
};

class BadPhysicsFields : public PhysicsTest, public testing::WithParamInterface<BadField> {};

// The message must name the object as well as the field. LoadScene commits only when there is no
// error, so a failed build must leave the world without objects.
TEST_P(BadPhysicsFields, FailWithTheFieldAndTheReason) {
  std::string error = LoadScene(std::string(R"({"objects": [{"name": "Thing", "components": [)") +
                                GetParam().component + "]}]}");
  EXPECT_NE(error.find("Thing"), std::string::npos) << error;
  EXPECT_NE(error.find(GetParam().expect), std::string::npos) << error;
  EXPECT_EQ(world.ObjectCount(), 0);
}

// ConstraintInList expects the path of the offending element, index 1, because the first entry is
// valid. UnknownField uses a radius, which circles accept and boxes do not, so field names are
// checked per component type.
INSTANTIATE_TEST_SUITE_P(
    Table, BadPhysicsFields,
    testing::Values(
        BadField{"BodyType", R"({"type": "Rigidbody2D", "bodyType": "Floating"})", "Rigidbody2D.bodyType: expected one of 'Dynamic' 'Kinematic' 'Static'"},
        BadField{"Constraint", R"({"type": "Rigidbody2D", "constraints": "FreezeZ"})", "Rigidbody2D.constraints: expected one of 'None'"},
        BadField{"ConstraintInList", R"({"type": "Rigidbody2D", "constraints": ["FreezeRotation", 3]})", "[/objects/0/components/0/constraints/1]"},
        BadField{"NegativeSize", R"({"type": "BoxCollider2D", "size": [1, -2]})", "BoxCollider2D.size: expected a width and a height of 0 or more"},
        BadField{"ShortSize", R"({"type": "BoxCollider2D", "size": [1]})", "BoxCollider2D.size: expected an array of 2 numbers"},
        BadField{"NegativeRadius", R"({"type": "CircleCollider2D", "radius": -0.5})", "CircleCollider2D.radius: expected a radius of 0 or more"},
        BadField{"TriggerText", R"({"type": "CircleCollider2D", "isTrigger": "yes"})", "CircleCollider2D.isTrigger: expected true or false"},
        BadField{"UnknownField", R"({"type": "BoxCollider2D", "radius": 1})", "unknown field 'radius' of BoxCollider2D"}),
    [](const testing::TestParamInfo<BadField>& info) { return std::string(info.param.name); });

}  // namespace
