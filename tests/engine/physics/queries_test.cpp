/*
 * Checks point, circle and bounds queries against a fixed row of colliders loaded from JSON. Each
 * test gets the layout loaded anew, so it may move, switch or rescale objects without affecting
 * the others. Small helpers turn a hit collider into its object's name and a miss into "-", so
 * expectations read as names. No test here steps the physics: a change made through a transform or
 * component has to show in the very next query.
 */
#include "physics_fixture.h"

namespace {

// A row of unit boxes along x, each with something that decides whether queries may see it.
const char* kLayout = R"({"objects": [
  {"name": "Plain", "transform": {"position": [0, 0]}, "components": [{"type": "BoxCollider2D"}]},
  {"name": "Trigger", "transform": {"position": [3, 0]},
   "components": [{"type": "BoxCollider2D", "isTrigger": true}]},
  {"name": "Disabled", "transform": {"position": [6, 0]},
   "components": [{"type": "BoxCollider2D", "enabled": false}]},
  {"name": "Ignored", "layer": 2, "transform": {"position": [9, 0]}, "components": [{"type": "BoxCollider2D"}]},
  {"name": "Hidden", "active": false, "transform": {"position": [12, 0]},
   "components": [{"type": "BoxCollider2D"}]},
  {"name": "Layer5", "layer": 5, "transform": {"position": [15, 0]}, "components": [{"type": "BoxCollider2D"}]},
  {"name": "Lower", "transform": {"position": [18, 0]}, "components": [{"type": "BoxCollider2D"}]},
  {"name": "Upper", "transform": {"position": [18.5, 0]}, "components": [{"type": "CircleCollider2D"}]},
  {"name": "Turned", "transform": {"position": [24, 0], "rotation": 45}, "components": [{"type": "BoxCollider2D"}]},
  {"name": "Scaled", "transform": {"position": [30, 0], "scale": [2, 1]},
   "components": [{"type": "BoxCollider2D", "offset": [0.5, 0]}]},
  {"name": "Rack", "transform": {"position": [40, 0]},
   "children": [{"name": "Hook", "transform": {"position": [1, 0]}, "components": [{"type": "CircleCollider2D", "radius": 0.25}]}]}
]})";

class QueryTest : public PhysicsTest {
 protected:
  // A fatal failure in SetUp makes GoogleTest skip the test body, so nothing runs on a layout that
  // failed to load.
  void SetUp() override { ASSERT_EQ(LoadScene(kLayout), ""); }
  std::string Point(Vec2 p, std::uint32_t mask = engine::kDefaultLayerMask) {
    Collider2D* c = physics.OverlapPoint(p, mask);
    return c ? c->Object().Name() : "-";
  }
  std::string Circle(Vec2 p, float r, std::uint32_t mask = engine::kDefaultLayerMask) {
    Collider2D* c = physics.OverlapCircle(p, r, mask);
    return c ? c->Object().Name() : "-";
  }
  // Keeps the order the query returned, unsorted, because a test checks that order.
  std::vector<std::string> All(Vec2 p, float r, std::uint32_t mask = engine::kDefaultLayerMask) {
    std::vector<std::string> names;
    for (Collider2D* c : physics.OverlapCircleAll(p, r, mask)) names.push_back(c->Object().Name());
    return names;
  }
  // Dereferences without a check, so the name must be in the layout. Inactive objects have to be
  // found too: a test switches Hidden on through this.
  SceneObject& Find(const char* name) { return *world.Find(name); }
};

TEST_F(QueryTest, PointInsideAndOutside) {
  EXPECT_EQ(Point({0.2f, -0.3f}), "Plain");
  EXPECT_EQ(Point({0.5f, 0.5f}), "Plain");  // the edge counts
  EXPECT_EQ(Point({0.6f, 0}), "-");
  EXPECT_EQ(Point({3, 0}), "Trigger");  // triggers are hit
  EXPECT_EQ(Point({24.65f, 0}), "Turned");  // the diagonal reaches 0.707
  EXPECT_EQ(Point({24.45f, 0.45f}), "-");   // the corner of the unturned box
  EXPECT_EQ(Point({30.5f + 0.95f, 0}), "Scaled");  // offset and width both doubled
  // The box spans x = 30 to 32. With its offset ignored it would span 29 to 31 and take this point
  // in.
  EXPECT_EQ(Point({29.4f, 0}), "-");
  EXPECT_EQ(Point({41.2f, 0}), "Hook");  // child of a moved parent
}

TEST_F(QueryTest, CircleBesideABoxHitsOnlyWithItsRadius) {
  // 0.4 beside the edge of Plain: a radius of 0.5 reaches it, 0 is a point test.
  EXPECT_EQ(Circle({0.9f, 0}, 0.5f), "Plain");
  EXPECT_EQ(Circle({0.9f, 0}, 0.0f), "-");
  EXPECT_EQ(Circle({0.9f, 0}, 0.39f), "-");
  // Growing the box by 0.5 on both axes would reach 1.0 and include this point, so the distance to
  // the corner has to decide.
  EXPECT_EQ(Circle({0.9f, 0.9f}, 0.5f), "-");  // the corner is 0.57 away
}

TEST_F(QueryTest, DisabledInactiveAndMaskedCollidersAreNeverHit) {
  EXPECT_EQ(Point({6, 0}), "-");
  // With every layer let in, only the disabled state can cause the miss.
  EXPECT_EQ(Point({6, 0}, engine::kAllLayers), "-");
  EXPECT_EQ(Point({12, 0}, engine::kAllLayers), "-");
  EXPECT_EQ(Point({9, 0}), "-");  // layer 2 is left out by default
  // -5 has every bit set except bit 2, so this mask leaves out just the layer of Ignored.
  EXPECT_EQ(Point({9, 0}, static_cast<std::uint32_t>(-5)), "-");
  EXPECT_EQ(Point({9, 0}, engine::kAllLayers), "Ignored");
  EXPECT_EQ(Point({15, 0}), "Layer5");
  EXPECT_EQ(Point({15, 0}, ~(1u << 5)), "-");
  EXPECT_EQ(Point({15, 0}, 1u << 5), "Layer5");
  EXPECT_EQ(Point({0, 0}, 1u << 5), "-");
  // Switched at run time: seen by the very next query.
  Find("Disabled").GetComponent<Collider2D>()->SetEnabled(true);
  EXPECT_EQ(Point({6, 0}), "Disabled");
  Find("Plain").GetComponent<Collider2D>()->SetEnabled(false);
  EXPECT_EQ(Point({0, 0}), "-");
  Find("Hidden").SetActive(true);
  EXPECT_EQ(Point({12, 0}), "Hidden");
  // Layer 2 is outside the default mask, so the point that hit above now misses.
  Find("Layer5").SetLayer(2);
  EXPECT_EQ(Point({15, 0}), "-");
}

TEST_F(QueryTest, FirstHitIsTheEarliestColliderAndAllHitsComeInThatOrder) {
  EXPECT_EQ(Point({18.25f, 0}), "Lower");
  EXPECT_EQ(All({18.25f, 0}, 0), (std::vector<std::string>{"Lower", "Upper"}));
  EXPECT_EQ(All({18.9f, 0}, 0), (std::vector<std::string>{"Upper"}));
  // Both boxes have their near edge 1.0 from the centre, so distance cannot settle the order.
  EXPECT_EQ(All({1.5f, 0}, 1.6f), (std::vector<std::string>{"Plain", "Trigger"}));
  EXPECT_TRUE(All({100, 100}, 5).empty());
  // The circle covers x = -3 to 21: Plain, Trigger, Ignored, Layer5, Lower and Upper. Turned
  // starts only at about 23.3.
  EXPECT_EQ(All({9, 0}, 12, engine::kAllLayers).size(), 6u);  // all within reach but Disabled and Hidden
}

TEST_F(QueryTest, QueriesSeeTransformsMovedSinceTheLastStep) {
  Find("Plain").transform.SetPosition({50, 50});
  EXPECT_EQ(Point({50, 50}), "Plain");
  EXPECT_EQ(Point({0, 0}), "-");
  Find("Rack").transform.SetPosition({0, 10});  // moves its child's collider too
  EXPECT_EQ(Point({1, 10}), "Hook");
  Find("Rack").transform.SetLocalScale({4, 4, 1});  // the child's radius grows to 1, its place to x = 4
  EXPECT_EQ(Point({4.9f, 10}), "Hook");
  Find("Turned").transform.SetRotation(0);
  // The same point misses while the box is turned by 45 degrees.
  EXPECT_EQ(Point({24.45f, 0.45f}), "Turned");
  Find("Trigger").GetComponent<BoxCollider2D>()->SetSize({3, 1});
  // Half of the new width is 1.5, so the right edge moves from 3.5 to 4.5.
  EXPECT_EQ(Point({4.4f, 0}), "Trigger");
}

TEST_F(QueryTest, BoundsAreWorldSpaceAndFollowTheTransform) {
  // Searches children as well because Rack has no collider of its own; asking for it yields
  // Hook's. The result is a copy, so it must be fetched again after a move.
  auto bounds = [&](const char* name) { return Find(name).GetComponentInChildren<Collider2D>()->Bounds(); };
  engine::Bounds plain = bounds("Plain");
  EXPECT_EQ(plain.center, Vec3(0, 0, 0));
  EXPECT_EQ(plain.extents, Vec3(0.5f, 0.5f, 0));
  engine::Bounds turned = bounds("Turned");
  // Half the diagonal of a unit box, 0.5 times the square root of 2; the rotation's rounding calls
  // for a tolerance.
  EXPECT_NEAR(turned.extents.x, 0.7071f, 1e-4f);
  EXPECT_NEAR(turned.extents.y, 0.7071f, 1e-4f);
  engine::Bounds scaled = bounds("Scaled");
  // The offset is scaled before it is added: 30 + 0.5 * 2 = 31.
  EXPECT_EQ(scaled.center, Vec3(31, 0, 0));
  EXPECT_EQ(scaled.extents, Vec3(1, 0.5f, 0));
  engine::Bounds hook = bounds("Rack");
  EXPECT_EQ(hook.center, Vec3(41, 0, 0));
  EXPECT_EQ(hook.extents, Vec3(0.25f, 0.25f, 0));
  Find("Rack").transform.SetPosition({0, 0, -3});
  Find("Rack").transform.SetLocalScale({2, 3, 1});  // circles take the larger scale
  hook = bounds("Rack");
  // Hook's local x of 1 is doubled by the parent's scale, and the parent's z carries over.
  EXPECT_EQ(hook.center, Vec3(2, 0, -3));
  // 0.25 * 3 on both axes, although x is scaled only by 2.
  EXPECT_EQ(hook.extents, Vec3(0.75f, 0.75f, 0));
  EXPECT_EQ(bounds("Disabled").center, Vec3(6, 0, 0));  // a disabled collider keeps its shape
}

}  // namespace
