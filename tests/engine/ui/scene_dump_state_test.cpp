// The scene dump's readable state: what a test or a tool needs to read the screen without a picture.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/anim/animator.h"
#include "engine/scene/scene_dump.h"
#include "engine/ui/widgets.h"
#include "tests/engine/ui/ui_fixture.h"

namespace {

using uitest::UiWorld;

// Returns a copy of the first object with exactly this path, written from the root as in
// "Canvas/Timer". On a miss it returns a null value: looking up "state" in that gives null instead
// of throwing, and the failure recorded here still fails the test, even where a missing state is
// what the caller expects.
nlohmann::json Entry(const nlohmann::json& dump, const std::string& path) {
  for (const auto& o : dump["objects"])
    if (o["path"] == path) return o;
  ADD_FAILURE() << "no object " << path;
  return {};
}

TEST_F(UiWorld, DumpStateShowsTextWidgetStatesSpritesAndAnimatorStates) {
  Screen(1280, 720);
  ASSERT_EQ(Load(R"({"objects": [
    {"name": "Main Camera", "components": [{"type": "Camera"}]},
    {"name": "Box", "components": [{"type": "SpriteRenderer", "sprite": "sprites/box.svg"},
      {"type": "Animator", "controller": {"states": [{"name": "Idle"}, {"name": "Open"}],
        "transitions": [{"from": "Idle", "to": "Open", "trigger": "isOpen"}]}}]},
    {"name": "Canvas", "components": [{"type": "ScreenCanvas"}], "children": [
      {"name": "Timer", "components": [{"type": "RectTransform"}, {"type": "Label", "text": "<b>01:15</b>"}]},
      {"name": "Hint", "components": [{"type": "RectTransform"}, {"type": "Image", "sprite": "sprites/ui/button.svg"},
        {"type": "Button", "interactable": false}]},
      {"name": "Sound", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Toggle", "isOn": true}]},
      {"name": "Group", "components": [{"type": "RectTransform"}]}]}]})"),
            "");
  // The trigger only asks for the transition; the frame that follows lets the animator go from
  // "Idle" to "Open" before the dump is taken.
  Get("Box").GetComponent<engine::Animator>()->SetTrigger("isOpen");
  Frames();
  const nlohmann::json dump = nlohmann::json::parse(engine::DumpWorld(*world));

  // Whole objects are compared, so an extra key fails as well as a missing one. The text comes
  // without its bold tags.
  EXPECT_EQ(Entry(dump, "Canvas/Timer")["state"], nlohmann::json::parse(R"({"text": "01:15"})"));
  EXPECT_EQ(Entry(dump, "Canvas/Hint")["state"],
            nlohmann::json::parse(R"({"interactable": false, "image": "sprites/ui/button.svg"})"));
  // An image with no sprite is listed as null, not left out, and "isOn" appears for the toggle but
  // not for the plain button above.
  EXPECT_EQ(Entry(dump, "Canvas/Sound")["state"], nlohmann::json::parse(R"({"interactable": true, "isOn": true, "image": null})"));
  EXPECT_EQ(Entry(dump, "Box")["state"], nlohmann::json::parse(R"({"sprite": "sprites/box.svg", "animatorState": "Open"})"));
  // Objects with nothing to read carry no state at all.
  EXPECT_FALSE(Entry(dump, "Canvas/Group").contains("state"));
}

}  // namespace
