/*
 * Builds small hierarchies in a fresh world and reads poses back through the transforms. The
 * parameterized test runs one reparenting scenario over a table of parent poses; the plain tests
 * cover angle range, refused cycles and what children take from a parent. Positions are compared
 * per axis within a small tolerance, since they pass through rotation and scale arithmetic.
 */
#include <gtest/gtest.h>

#include "engine/core/world.h"

using engine::Vec3;

namespace {

void ExpectNear(Vec3 a, Vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4);
  EXPECT_NEAR(a.y, b.y, 1e-4);
  EXPECT_NEAR(a.z, b.z, 1e-4);
}

struct Pose {
  const char* name;
  Vec3 parentPos;
  float parentRot;
  Vec3 parentScale;
  Vec3 childWorld;
  float childRot;
  friend void PrintTo(const Pose& c, std::ostream* os) { *os << c.name; }
};

class ReparentTest : public testing::TestWithParam<Pose> {};

// The world pose must survive both parenting and unparenting, so the local pose has to be
// recomputed. For TurnedParent the world offset (-8, 0, -1) turned back by 90 becomes local (0, 8,
// -1).
TEST_P(ReparentTest, KeepsTheWorldPoseAndAppendsAsLastChild) {
  const Pose& p = GetParam();
  engine::World world;
  auto& parent = world.CreateObject("parent");
  parent.transform.SetLocalPosition(p.parentPos);
  parent.transform.SetLocalRotation(p.parentRot);
  parent.transform.SetLocalScale(p.parentScale);
  // An earlier child makes the append visible: with a single child, LastChild() would pass
  // wherever the new one was inserted.
  world.CreateObject("first", &parent.transform);
  auto& child = world.CreateObject("child");
  child.transform.SetPosition(p.childWorld);
  child.transform.SetRotation(p.childRot);

  child.transform.SetParent(&parent.transform);
  ExpectNear(child.transform.Position(), p.childWorld);
  EXPECT_NEAR(child.transform.Rotation(), engine::NormalizeDegrees(p.childRot), 1e-3);
  EXPECT_EQ(parent.transform.LastChild(), &child.transform);
  EXPECT_EQ(parent.transform.ChildCount(), 2);

  child.transform.SetParent(nullptr);  // back to the top level, still in place
  ExpectNear(child.transform.Position(), p.childWorld);
  EXPECT_EQ(parent.transform.ChildCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Poses, ReparentTest,
                         testing::Values(Pose{"IdentityParent", {0, 0, 0}, 0, {1, 1, 1}, {3, 4, 0}, 0},
                                         Pose{"TurnedParent", {4, 0, 1}, 90, {1, 1, 1}, {-4, 0, 0}, 30},
                                         Pose{"UnevenlyScaledParent", {2, -1, 0}, 45, {2, 0.5f, 1}, {1, 1, 0}, 350},
                                         Pose{"ScaledTurnedParentBehind", {-3, 2, -5}, 270, {1.5f, 1.5f, 1}, {0, 0, 2}, -90}),
                         [](const testing::TestParamInfo<Pose>& info) { return std::string(info.param.name); });

TEST(TransformTest, RotationReadsBackInZeroTo360) {
  engine::World world;
  auto& o = world.CreateObject("o");
  // Whole turns are taken off or added: 725 - 720 = 5 and -90 + 360 = 270. A full turn must read
  // near 0, not 360.
  for (auto [set, read] : std::vector<std::pair<float, float>>{{-90, 270}, {360, 0}, {725, 5}, {-0.0f, 0}}) {
    o.transform.SetRotation(set);
    EXPECT_NEAR(o.transform.Rotation(), read, 1e-3) << set;
  }
}

TEST(TransformTest, ReparentingUnderItsOwnChildIsRefused) {
  engine::World world;
  engine::LogCapture log;
  log.ExpectErrors();
  auto& a = world.CreateObject("a");
  auto& b = world.CreateObject("b", &a.transform);
  // Accepting this would close a loop, as b already hangs under a.
  a.transform.SetParent(&b.transform);
  EXPECT_EQ(a.transform.Parent(), nullptr);
  EXPECT_TRUE(log.Contains("descendant"));
}

TEST(TransformTest, MovingAParentMovesItsChildrenAndInactiveParentHidesThem) {
  engine::World world;
  auto& a = world.CreateObject("a");
  auto& b = world.CreateObject("b", &a.transform);
  b.transform.SetLocalPosition({1, 0, 0});
  a.transform.SetPosition({5, 5, 0});
  // The parent is unturned and unscaled, so the offset simply adds: 5 + 1 = 6.
  ExpectNear(b.transform.Position(), {6, 5, 0});
  a.SetActive(false);
  EXPECT_TRUE(b.ActiveSelf());
  EXPECT_FALSE(b.ActiveInHierarchy());
}

}  // namespace
