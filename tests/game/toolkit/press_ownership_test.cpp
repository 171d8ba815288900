// Who owns a press: an ad on screen first, then the interface, and the level's routing only what neither
// took. The pointer state keeps showing every press to code that counts idle time.
#include <gtest/gtest.h>

#include "engine/scene/type_registry.h"
#include "engine/ui/widgets.h"
#include "fixture.h"
#include "game/levels/level_routing.h"
#include "game/toolkit/object_behavior.h"
#include "outside/services.h"

namespace {

std::vector<std::string> gLevel;

class OwnershipTracer : public engine::Component, public IAction {
 public:
  PUTAWAY_IACTION_FLAG
  void Down() override { gLevel.push_back("down " + Object().Name()); }
  void Drag() override { gLevel.push_back("drag " + Object().Name()); }
  void Up() override { gLevel.push_back("up " + Object().Name()); }
  static void Reflect(engine::TypeBuilder<OwnershipTracer>&) {}
};
PUTAWAY_REGISTER_COMPONENT(OwnershipTracer)

class OwnershipRouter : public engine::Component {
 public:
  std::vector<engine::Ref<Actions>> actions;
  LevelRouting routing;
  void OnCreate() override { routing.Bind(*this, actions); }
  void OnUpdate() override { routing.Action2(GetWorld(), 0); }
  static void Reflect(engine::TypeBuilder<OwnershipRouter>& t) { t.Field("actions", &OwnershipRouter::actions); }
};
PUTAWAY_REGISTER_COMPONENT(OwnershipRouter)

// On a 1280 x 720 screen (canvas scale 2/3): pickable "0" at the centre under a small HUD button
// ("Hud", 40 px square), pickable "1" on the right under an open panel, pickable "2" at the bottom
// under a button ("Low"); the ad banner of the test covers the bottom strip (y 620..720).
const char* kScene = R"(
  {"name": "0", "components": [{"type": "SpriteRenderer", "sortingOrder": 10},
    {"type": "BoxCollider2D", "size": [1, 1], "isTrigger": true}, {"type": "Actions"}, {"type": "OwnershipTracer"}]},
  {"name": "1", "transform": {"position": [4, 0]}, "components": [{"type": "SpriteRenderer"},
    {"type": "BoxCollider2D", "size": [1, 1], "isTrigger": true}, {"type": "Actions"}, {"type": "OwnershipTracer"}]},
  {"name": "2", "transform": {"position": [0, -4.3]}, "components": [{"type": "SpriteRenderer"},
    {"type": "BoxCollider2D", "size": [1, 1], "isTrigger": true}, {"type": "Actions"}, {"type": "OwnershipTracer"}]},
  {"name": "Level", "components": [{"type": "OwnershipRouter", "actions": ["0", "1", "2"]}]},
  {"name": "Canvas", "components": [{"type": "ScreenCanvas"}], "children": [
    {"name": "Hud", "components": [{"type": "RectTransform", "sizeDelta": [60, 60]}, {"type": "Image"},
      {"type": "Button"}]},
    {"name": "Low", "components": [{"type": "RectTransform", "anchoredPosition": [0, -465], "sizeDelta": [90, 90]},
      {"type": "Image"}, {"type": "Button"}]},
    {"name": "Panel", "components": [{"type": "RectTransform", "anchoredPosition": [432, 0], "sizeDelta": [300, 300]},
      {"type": "Image"}]}]})";

struct PressOwnership : WorldFixture {
  std::vector<std::string> clicks;
  int bannerPresses = 0;
  int pressesSeen = 0;  // what an idle timer reading the pointer state counts

  void SetUp() override {
    gLevel.clear();
    ASSERT_EQ(LoadObjects(kScene), "");
    // The services come after the scene made the interface: the order of making decides nothing.
    outside::Options options;
    options.adsConfig = outside::AdsConfig{};
    std::string error;
    outside::Services* services = outside::Services::Create(world, options, error);
    ASSERT_NE(services, nullptr) << error;
    services->Screen().ShowBanner({outside::BannerSize::Standard, outside::BannerPosition::Bottom, "Test", [this] {
                                     ++bannerPresses;
                                   }});
    for (const char* name : {"Hud", "Low"})
      Get(name).GetComponent<engine::Button>()->onClick.AddListener([this, name] { clicks.push_back(name); });
    Frames(1);
  }
  void Frame() {
    world.Frame(kStep);
    if (world.Input().State().pressed) ++pressesSeen;
  }
  void Tap(engine::Vec2 at) {
    world.Input().Push({engine::PointerEvent::Kind::Down, at});
    Frame();
    Frame();  // held
    world.Input().Push({engine::PointerEvent::Kind::Up, at});
    Frame();
    Frame();
  }
};

struct Case {
  const char* where;
  engine::Vec2 at;  // screen pixels
  bool panelOpen;
  std::vector<std::string> level;
  std::vector<std::string> clicks;
  int bannerPresses;
};

TEST_F(PressOwnership, EachPressReachesOnlyItsOwner) {
  const Case cases[] = {
      {"on a button over a pickable", {640, 360}, true, {}, {"Hud"}, 0},
      {"beside the button, on the pickable", {669, 360}, true, {"down 0", "drag 0", "up 0"}, {}, 0},
      {"on an open panel over a pickable", {928, 360}, true, {}, {}, 0},
      {"on the same place with the panel closed", {928, 360}, false, {"down 1", "drag 1", "up 1"}, {}, 0},
      {"on the banner over a button and a pickable", {640, 670}, true, {}, {}, 1},
      {"on empty space", {200, 100}, true, {}, {}, 0},
  };
  int taps = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    gLevel.clear();
    clicks.clear();
    bannerPresses = 0;
    Get("Panel").SetActive(c.panelOpen);
    Tap(c.at);
    ++taps;
    EXPECT_EQ(gLevel, c.level);
    EXPECT_EQ(clicks, c.clicks);
    EXPECT_EQ(bannerPresses, c.bannerPresses);
    EXPECT_EQ(pressesSeen, taps) << "the pointer state shows every press";
  }
}

TEST_F(PressOwnership, AClaimedPressEndsNoGestureItDidNotStart) {
  auto* router = Get("Level").GetComponent<OwnershipRouter>();
  world.Input().Push({engine::PointerEvent::Kind::Down, {669, 360}});
  Frame();
  router->SetEnabled(false);  // the level's guard: the release is not seen
  world.Input().Push({engine::PointerEvent::Kind::Up, {669, 360}});
  Frame();
  router->SetEnabled(true);
  Tap({640, 360});  // a press and release on the HUD button
  EXPECT_EQ(clicks, std::vector<std::string>{"Hud"});
  EXPECT_EQ(gLevel, std::vector<std::string>{"down 0"}) << "no hold and no release from the button's gesture";
  EXPECT_EQ(router->routing.curColl.Get(), Get("0").GetComponent<engine::Collider2D>());
  // The next unclaimed gesture goes on with the object, as an unclaimed press on nothing would.
  Tap({200, 100});
  EXPECT_EQ(gLevel, (std::vector<std::string>{"down 0", "drag 0", "up 0"}));
}

}  // namespace
