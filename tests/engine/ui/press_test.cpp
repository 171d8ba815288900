/*
 * Sends pointer events at fixed points of a 1920 x 1080 screen and checks which widget reacts,
 * through the calls its bindings make on a probe. At this size one layout unit is one pixel and
 * the canvas's centre is (960, 540), so the points follow from the positions in the scene. The
 * probe's list grows over a whole test, so each comparison also covers the clicks before it. Looks
 * and flags are read from the widgets, the input state and the interface system after a frame has
 * handled the events.
 */
#include <gtest/gtest.h>

#include "engine/ui/ui_system.h"
#include "engine/ui/widgets.h"
#include "tests/engine/ui/ui_fixture.h"

namespace {

using engine::Vec2;

// Two buttons overlapping in the middle (the later one is drawn on top), on the right a button that
// refuses input over another one, and a probe recording what the bindings call.
const char* kButtons = R"({"objects": [
  {"name": "Probe", "components": [{"type": "UiProbe"}]},
  {"name": "Canvas", "components": [{"type": "ScreenCanvas"}], "children": [
    {"name": "Under", "components": [
      {"type": "RectTransform", "anchoredPosition": [-100, 0], "sizeDelta": [400, 200]},
      {"type": "Image"},
      {"type": "Button", "onClick": [{"target": "Probe", "component": "UiProbe", "method": "Hit", "arg": "under"}]}],
     "children": [{"name": "Caption", "components": [
       {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0.4, 1], "sizeDelta": [0, 0]},
       {"type": "Label", "text": "Under"}]}]},
    {"name": "Over", "components": [
      {"type": "RectTransform", "anchoredPosition": [100, 0], "sizeDelta": [400, 200]},
      {"type": "Image"},
      {"type": "Button", "onClick": [{"target": "Probe", "component": "UiProbe", "method": "Hit", "arg": "over"}]}]},
    {"name": "Behind", "components": [
      {"type": "RectTransform", "anchoredPosition": [600, 0], "sizeDelta": [200, 200]},
      {"type": "Image"},
      {"type": "Button", "onClick": [{"target": "Probe", "component": "UiProbe", "method": "Hit", "arg": "behind"}]}]},
    {"name": "Locked", "components": [
      {"type": "RectTransform", "anchoredPosition": [600, 0], "sizeDelta": [400, 200]},
      {"type": "Image"},
      {"type": "Button", "interactable": false,
       "onClick": [{"target": "Probe", "component": "UiProbe", "method": "Hit", "arg": "locked"}]}]}
  ]}]})";

struct Press : uitest::UiWorld {
  // The probe is looked up on each call, so this also works after a test has loaded a scene of its
  // own in place of the one from SetUp.
  std::vector<std::string>& Calls() { return Get("Probe").GetComponent<uitest::Probe>()->calls; }
  void SetUp() override {
    UiWorld::SetUp();
    Screen(1920, 1080);
    ASSERT_EQ(Load(kButtons), "");
  }
};

TEST_F(Press, AClickOnOverlappingButtonsReachesOnlyTheTopOne) {
  // "Under" spans x 660 to 1060 and "Over" 860 to 1260, both from y 440 to 640. So 960 lies in
  // both and 700 only in "Under".
  Click({960, 540});  // inside both
  EXPECT_EQ(Calls(), (std::vector<std::string>{"over"}));
  Click({700, 540});  // only the lower one
  EXPECT_EQ(Calls(), (std::vector<std::string>{"over", "under"}));
}

TEST_F(Press, APressOnAChildGraphicGoesToTheButtonAbove) {
  // The caption takes the left 40% of its 400 wide parent, x 660 to 820. It has no Button of its
  // own, so the press has to climb to the parent to have an effect.
  Click({680, 500});  // on the caption label of "Under"
  EXPECT_EQ(Calls(), (std::vector<std::string>{"under"}));
}

TEST_F(Press, AButtonThatRefusesInputGetsNothingAndShieldsWhatIsBelow) {
  // This is the centre of both "Behind" and "Locked". An empty list means that the refusing button
  // did not react and did not pass the click down either.
  Click({1560, 540});
  EXPECT_TRUE(Calls().empty());
  // Made pressable by code, the same click goes through.
  Get("Locked").GetComponent<engine::Button>()->interactable = true;
  // Only "locked" may be listed: the click refused earlier is not delivered late, and "behind" is
  // still covered.
  Click({1560, 540});
  EXPECT_EQ(Calls(), (std::vector<std::string>{"locked"}));
}

TEST_F(Press, AReleaseAwayFromThePressedButtonIsNoClick) {
  // The first point is the press and the second the release. A click needs both on the same
  // button, so each order is tried with one end on empty screen.
  Click({1060, 540}, {100, 100});
  EXPECT_TRUE(Calls().empty());
  Click({100, 100}, {1060, 540});  // pressed outside, released on it
  EXPECT_TRUE(Calls().empty());
}

TEST_F(Press, TheButtonLooksPressedWhileHeldAndLevelCodeStillSeesThePress) {
  auto* over = Get("Over").GetComponent<engine::Button>();
  // Events wait in the input queue until a frame handles them, so Down and Up are each followed by
  // Frames before anything is checked.
  world->Input().Push({engine::PointerEvent::Kind::Down, {1060, 540}});
  Frames();
  EXPECT_TRUE(over->IsPressed());
  EXPECT_TRUE(world->Input().State().pressed);  // the interface does not swallow presses
  EXPECT_TRUE(world->GetSystem<engine::UiSystem>().IsPointerOverWidget());
  EXPECT_EQ(world->GetSystem<engine::UiSystem>().PressTarget(), &Get("Over"));
  auto* image = Get("Over").GetComponent<engine::Image>();
  // Asks for the tint directly while the button is held. After the release the normal colour is
  // expected from the frame alone, with no such call.
  over->RefreshVisual();
  EXPECT_EQ(image->Tint(), over->pressedColor);
  world->Input().Push({engine::PointerEvent::Kind::Up, {1060, 540}});
  Frames();
  EXPECT_FALSE(over->IsPressed());
  EXPECT_TRUE(world->Input().State().released);
  EXPECT_EQ(image->Tint(), over->normalColor);
  // A disabled look for a button that refuses input.
  auto* locked = Get("Locked").GetComponent<engine::Button>();
  locked->RefreshVisual();
  EXPECT_EQ(Get("Locked").GetComponent<engine::Image>()->Tint(), locked->disabledColor);
}

TEST_F(Press, HiddenAndInactiveWidgetsTakeNoPresses) {
  // With "Over" inactive, the point that both buttons share falls through to "Under".
  Get("Over").SetActive(false);
  Click({960, 540});
  EXPECT_EQ(Calls(), (std::vector<std::string>{"under"}));
  // Switching off the button leaves its image in place as something the pointer can hit, so the
  // image is taken out of hit testing as well. The second click then adds nothing to the list, and
  // the raycast finds no widget at all.
  Get("Under").GetComponent<engine::Button>()->SetEnabled(false);
  Get("Under").GetComponent<engine::Image>()->raycastTarget = false;
  Get("Caption").SetActive(false);
  Click({960, 540});
  EXPECT_EQ(Calls(), (std::vector<std::string>{"under"}));
  EXPECT_EQ(world->GetSystem<engine::UiSystem>().Raycast({960, 540}), nullptr);
}

TEST_F(Press, ListenersAddedByCodeRunAfterTheScenesBindings) {
  // The listener writes to the same list as the probe, which makes the order of the two visible.
  // The reference stays good because this test loads no other scene.
  std::vector<std::string>& calls = Calls();
  Get("Over").GetComponent<engine::Button>()->onClick.AddListener([&] { calls.push_back("code"); });
  Click({1060, 540});
  EXPECT_EQ(Calls(), (std::vector<std::string>{"over", "code"}));
}

TEST_F(Press, ATogglePassesItsNewValueToItsBindings) {
  // "Flag" has no "arg" and so receives the toggle's new value, while "Hit" keeps the fixed text
  // given in the scene.
  ASSERT_EQ(Load(R"({"objects": [
    {"name": "Probe", "components": [{"type": "UiProbe"}]},
    {"name": "Canvas", "components": [{"type": "ScreenCanvas"}], "children": [
      {"name": "Sound", "components": [
        {"type": "RectTransform", "sizeDelta": [100, 100]},
        {"type": "Image"},
        {"type": "Toggle", "isOn": true, "graphic": "Canvas/Sound/Check",
         "onValueChanged": [{"target": "Probe", "component": "UiProbe", "method": "Flag"},
                            {"target": "Probe", "component": "UiProbe", "method": "Hit", "arg": "fixed"}]}],
       "children": [{"name": "Check", "components": [{"type": "RectTransform"}, {"type": "Image"}]}]}]}]})"),
            "");
  auto* toggle = Get("Sound").GetComponent<engine::Toggle>();
  auto* check = Get("Check").GetComponent<engine::Image>();
  // The check mark follows "isOn" right after loading, before any click.
  EXPECT_TRUE(check->IsShown());
  Click({960, 540});
  EXPECT_FALSE(toggle->IsOn());
  EXPECT_FALSE(check->IsShown());
  EXPECT_EQ(Calls(), (std::vector<std::string>{"off", "fixed"}));
  // The silent change turns the toggle on again, so the next call finds nothing to change and the
  // list stays at two entries. The switch to off further down raises events only because the
  // silent change really took effect.
  toggle->SetIsOnWithoutNotify(true);
  toggle->SetIsOn(true);  // no change: no event
  EXPECT_EQ(Calls().size(), 2u);
  toggle->SetIsOn(false);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"off", "fixed", "off", "fixed"}));
}

}  // namespace
