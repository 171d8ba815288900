// The toolkit's references to groups, dispatcher lists and behaviours outlive moves, copies and
// destruction without reading freed memory (these run clean under AddressSanitizer).
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/scene/type_registry.h"
#include "fixture.h"
#include "game/levels/level_routing.h"
#include "game/toolkit/group_object.h"
#include "game/toolkit/object_behavior.h"

namespace {

std::vector<std::string> gSeen;

class SeenProbe : public engine::Component, public IAction {
 public:
  std::string label;
  PUTAWAY_IACTION_FLAG
  void Down() override { gSeen.push_back("down:" + label); }
  void Drag() override { gSeen.push_back("drag:" + label); }
  void Up() override { gSeen.push_back("up:" + label); }
  static void Reflect(engine::TypeBuilder<SeenProbe>& t) { t.Field("label", &SeenProbe::label); }
};
PUTAWAY_REGISTER_COMPONENT(SeenProbe)

class RoutingOwner : public engine::Component {
 public:
  std::vector<engine::Ref<Actions>> actions;
  LevelRouting routing;
  void OnCreate() override { routing.Bind(*this, actions); }
  static void Reflect(engine::TypeBuilder<RoutingOwner>& t) { t.Field("actions", &RoutingOwner::actions); }
};
PUTAWAY_REGISTER_COMPONENT(RoutingOwner)

// Two containers with two objects each; "0" also carries a dispatcher with three behaviours.
const char* kScene = R"(
  {"name": "BoxA", "components": [{"type": "SpriteRenderer"}], "children": [
    {"name": "0", "components": [{"type": "SpriteRenderer"}, {"type": "BoxCollider2D", "size": [1, 1], "isTrigger": true},
      {"type": "Actions"}, {"type": "SeenProbe", "label": "a"}, {"type": "SeenProbe", "label": "b"},
      {"type": "SeenProbe", "label": "c"}]},
    {"name": "A2", "components": [{"type": "SpriteRenderer"}]}]},
  {"name": "BoxB", "components": [{"type": "SpriteRenderer"}], "children": [
    {"name": "B1", "components": [{"type": "SpriteRenderer"}]}, {"name": "B2", "components": [{"type": "SpriteRenderer"}]}]},
  {"name": "Level", "components": [{"type": "RoutingOwner", "actions": ["BoxA/0"]}]})";

struct References : WorldFixture {
  void SetUp() override {
    gSeen.clear();
    ASSERT_EQ(LoadObjects(kScene), "");
    Frames(1);
  }
  int Order(const char* name) { return Get(name).GetComponent<engine::SpriteRenderer>()->sortingOrder; }
  GroupObject MakeGroup(const char* box, const char* first, const char* second) {
    GroupObject group;
    group.objects = {&Get(first), &Get(second)};
    group.parent = &Get(box);
    group.GetReOrganize(std::make_shared<ReOrganize>());
    group.GetReOrganize()->Initialize(group.objects, group.parent.Get(), true);
    return group;
  }
};

TEST_F(References, GroupsCopiedAndGrownInAVectorStillLayOutTheirOwnObjects) {
  std::vector<GroupObject> groups;
  groups.push_back(MakeGroup("BoxA", "0", "A2"));
  for (int i = 0; i < 16; ++i) groups.push_back(MakeGroup("BoxB", "B1", "B2"));  // reallocates several times
  std::vector<GroupObject> copy = groups;
  groups.clear();
  groups.shrink_to_fit();  // the lists the groups were made with are gone
  copy.front().GetReOrganize()->ResetOderBy();
  copy.back().GetReOrganize()->ResetOderBy();
  EXPECT_EQ(Order("0"), 100);
  EXPECT_EQ(Order("A2"), 130);
  EXPECT_EQ(Order("B2"), 130);
  // The group and its ReOrganize share one list: what the group gains, the layout sees.
  copy.front().objects = {&Get("A2")};
  EXPECT_EQ(copy.front().GetReOrganize()->IndexOfInObjects(Get("A2")), 0);
  EXPECT_EQ(copy.front().GetReOrganize()->IndexOfInObjects(Get("0")), -1);
}

TEST_F(References, ABehaviourDestroyedMidGestureIsSkippedFromThenOn) {
  auto* actions = Get("0").GetComponent<Actions>();
  actions->MouseDown();
  auto probes = Get("0").GetComponents<SeenProbe>();
  ASSERT_EQ(probes.size(), 3u);
  world.Destroy(*probes[1]);
  Frames(1);  // the component is gone for good at the end of the frame
  actions->MouseDrag();
  actions->MouseUp();
  EXPECT_EQ(gSeen, (std::vector<std::string>{"down:a", "down:b", "down:c", "drag:a", "drag:c", "up:a", "up:c"}));
}

TEST_F(References, ARoutingThatOutlivesItsLevelRoutesNothing) {
  LevelRouting kept = Get("Level").GetComponent<RoutingOwner>()->routing;
  world.Destroy(Get("Level"));
  Frames(1);
  Down(0, 0);  // on "0", which is still there
  Frames(1);
  kept.Action(world, 0);
  EXPECT_TRUE(gSeen.empty());
}

}  // namespace
