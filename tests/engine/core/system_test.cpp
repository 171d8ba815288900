#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world.h"

namespace {

struct Base : engine::System {
  explicit Base(engine::World& w) : System(w, engine::SystemOrder::Custom) {}
  int id = 1;
};

// A system that builds on another asks for it in its constructor.
struct Dependent : engine::System {
  explicit Dependent(engine::World& w) : System(w, engine::SystemOrder::Custom), base(w.GetSystem<Base>()) {}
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

namespace {

std::vector<std::string> gRan;

template <engine::SystemOrder O, char Name>
struct Probe : engine::System {
  explicit Probe(engine::World& w) : System(w, O) {}
  void BeginFrame() override { gRan.push_back(std::string(1, Name) + ".begin"); }
  void Draw() override { gRan.push_back(std::string(1, Name) + ".draw"); }
};
using Late = Probe<engine::SystemOrder::Drawing, 'D'>;
using Early = Probe<engine::SystemOrder::Overlay, 'O'>;
using Middle = Probe<engine::SystemOrder::Interface, 'I'>;

// The order a scene happens to make its systems in must not decide who sees a press first.
TEST(Systems, RunInTheirOrderNotInTheOrderTheyWereMade) {
  engine::World world;
  world.GetSystem<Late>();
  world.GetSystem<Middle>();
  world.GetSystem<Early>();
  gRan.clear();
  world.Frame(1.0 / 60);
  EXPECT_EQ(gRan, (std::vector<std::string>{"O.begin", "I.begin", "D.begin", "O.draw", "I.draw", "D.draw"}));
}

// A system made while another one runs (a click handler building an object) joins at its place.
struct Maker : engine::System {
  explicit Maker(engine::World& w) : System(w, engine::SystemOrder::Interface) {}
  void BeginFrame() override {
    gRan.push_back("maker");
    world.GetSystem<Early>();
    world.GetSystem<Late>();
  }
};

TEST(Systems, ASystemMadeDuringAStepRunsEachSystemOnce) {
  engine::World world;
  world.GetSystem<Maker>();
  gRan.clear();
  world.Frame(1.0 / 60);
  // Early comes before the running one: from the next step on; Late after it: in this step already.
  EXPECT_EQ(gRan, (std::vector<std::string>{"maker", "D.begin", "O.draw", "D.draw"}));
}

}  // namespace
