// A recorded chain holds until one of its transforms changes or the hierarchy above it does, at every
// depth: the first links are kept in the chain, deeper ones apart, and both must be looked at.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/transform_chain.h"
#include "engine/core/world.h"

namespace {

// Five objects deep: top > a > b > c > leaf; the chain is recorded at the leaf.
struct Tower {
  engine::World world;
  engine::SceneObject& top = world.CreateObject("top");
  engine::SceneObject& a = world.CreateObject("a", &top.transform);
  engine::SceneObject& b = world.CreateObject("b", &a.transform);
  engine::SceneObject& c = world.CreateObject("c", &b.transform);
  engine::SceneObject& leaf = world.CreateObject("leaf", &c.transform);
  engine::SceneObject& other = world.CreateObject("other");
};

struct Change {
  const char* name;
  std::function<void(Tower&)> make;
  bool holds;
  friend void PrintTo(const Change& c, std::ostream* os) { *os << c.name; }
};

class ChainAfter : public testing::TestWithParam<Change> {};

TEST_P(ChainAfter, HoldsOnlyWhileNothingOnItChanged) {
  Tower t;
  engine::TransformChain chain;
  EXPECT_FALSE(chain.StillHolds()) << "before the first record";
  EXPECT_FALSE(chain.Matches(t.leaf.transform));
  chain.Record(t.leaf.transform);
  ASSERT_TRUE(chain.Matches(t.leaf.transform));
  EXPECT_FALSE(chain.Matches(t.c.transform)) << "another transform's chain";
  GetParam().make(t);
  EXPECT_EQ(chain.StillHolds(), GetParam().holds);
  EXPECT_EQ(chain.Matches(t.leaf.transform), GetParam().holds);
  chain.Record(t.leaf.transform);
  EXPECT_TRUE(chain.Matches(t.leaf.transform)) << "recorded again";
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ChainAfter,
    testing::Values(
        Change{"Nothing", [](Tower&) {}, true},
        Change{"AnObjectBeside", [](Tower& t) { t.other.transform.SetPosition({1, 0, 0}); }, true},
        Change{"TheLeafMoved", [](Tower& t) { t.leaf.transform.SetPosition({1, 0, 0}); }, false},
        Change{"ItsParentTurned", [](Tower& t) { t.c.transform.SetLocalRotation(30); }, false},
        Change{"TheThirdLinkScaled", [](Tower& t) { t.b.transform.SetLocalScale({2, 2, 1}); }, false},
        Change{"TheTopMoved", [](Tower& t) { t.top.transform.SetLocalPosition({0, 3, 0}); }, false},
        Change{"ADeepLinkReparented", [](Tower& t) { t.a.transform.SetParent(nullptr); }, false},
        Change{"TheTopGotAParent", [](Tower& t) { t.top.transform.SetParent(&t.other.transform); }, false},
        Change{"TheLeafReparented", [](Tower& t) { t.leaf.transform.SetParent(&t.top.transform); }, false}),
    [](const testing::TestParamInfo<Change>& i) { return std::string(i.param.name); });

// A chain outlives the transforms it names when their objects go first; the counters they leave are
// handed to new transforms, which must not look like the old ones at their old versions.
TEST(TransformChain, ATransformMadeWhereOneWentDoesNotMatchItsChain) {
  engine::World world;
  engine::TransformChain chains[8];
  for (auto& chain : chains) {
    engine::SceneObject& gone = world.CreateObject("gone");
    chain.Record(gone.transform);
    ASSERT_TRUE(chain.StillHolds());
    world.Destroy(gone);
    world.Frame(0.01);
  }
  for (int i = 0; i < 8; ++i) world.CreateObject("new");
  for (const auto& chain : chains) EXPECT_FALSE(chain.StillHolds());
}

}  // namespace
