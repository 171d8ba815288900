#include <gtest/gtest.h>

#include "engine/core/world.h"

namespace {

struct Base : engine::System {
  explicit Base(engine::World& w) : System(w) {}
  int id = 1;
};

// A system that builds on another asks for it in its constructor.
struct Dependent : engine::System {
  explicit Dependent(engine::World& w) : System(w), base(w.GetSystem<Base>()) {}
  Base& base;
  int id = 2;
};

TEST(Systems, AConstructorMayAskForTheSystemsItBuildsOn) {
  engine::World world;
  Dependent& dependent = world.GetSystem<Dependent>();
  EXPECT_EQ(&world.GetSystem<Dependent>(), &dependent);
  EXPECT_EQ(&world.GetSystem<Base>(), &dependent.base);
  EXPECT_EQ(world.GetSystem<Base>().id, 1);
  EXPECT_EQ(world.FindSystem<Dependent>()->id, 2);
}

}  // namespace
