/*
 * Builds scenes in which a widget's event is bound to methods by name, then checks that bad
 * bindings are refused at load and good ones are called when the event fires. Scene puts the
 * binding text into a fixed hierarchy, and Load returns an empty string or the error. The probe
 * component records each call as text, so both the order and the arguments can be compared.
 */
#include <gtest/gtest.h>

#include "engine/ui/binding.h"
#include "engine/ui/widgets.h"
#include "tests/engine/ui/ui_fixture.h"

namespace {

// One button whose onClick is the given binding, and a probe to call.
std::string Scene(const std::string& binding, const std::string& event = "onClick", const std::string& type = "Button") {
  // The binding text lands inside an array, so it may hold several objects separated by commas, or
  // be empty for an event with no bindings. The widget is always at Canvas/Widget, the place the
  // error test expects.
  return R"({"objects": [
  {"name": "Probe", "components": [{"type": "UiProbe"}, {"type": "Image"}]},
  {"name": "Canvas", "components": [{"type": "ScreenCanvas"}], "children": [
    {"name": "Widget", "components": [{"type": "RectTransform"}, {"type": "Image"},
      {"type": ")" + type + R"(", ")" + event + R"(": [)" + binding + R"(]}]}]}]})";
}

// One refused binding. The defaults let a row leave out the event and the type when it is about a
// button's onClick.
struct BadBinding {
  friend void PrintTo(const BadBinding& c, std::ostream* os) { *os << c.name; }
  const char* name;
  std::string binding;
  const char* reason;
  std::string event = "onClick";
  std::string type = "Button";
};

class BindingErrors : public uitest::UiWorld, public testing::WithParamInterface<BadBinding> {};

TEST_P(BindingErrors, AreSceneFileErrorsNamingThePlace) {
  const BadBinding& c = GetParam();
  std::string error = Load(Scene(c.binding, c.event, c.type), "bad_binding.json");
  EXPECT_NE(error.find("bad_binding.json:"), std::string::npos) << error;
  // The place is the object's path followed by the component type and event, for example
  // "Canvas/Widget: Button.onClick".
  EXPECT_NE(error.find("Canvas/Widget: " + c.type + "." + c.event), std::string::npos) << error;
  EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  EXPECT_EQ(world->Find("Widget"), nullptr);  // nothing of the file was built
}

// A binding without "arg" passes on the event's own value: onClick has none, so Count lacks its
// integer, while the toggle's onValueChanged offers a bool, which Count does not take either.
// 4294967296 would wrap to 0 in a 32-bit int and is refused instead. In UnknownType, "Probe" is
// the object's name; the component is registered as UiProbe.
INSTANTIATE_TEST_SUITE_P(
    Cases, BindingErrors,
    testing::Values(
        BadBinding{"UnknownMethod", R"({"target": "Probe", "component": "UiProbe", "method": "Hot"})",
                   "UiProbe has no method 'Hot' (it registers Hit, Count, Flag, Ping)"},
        BadBinding{"UnknownType", R"({"target": "Probe", "component": "Probe", "method": "Hit"})",
                   "unknown component type 'Probe'"},
        BadBinding{"MissingObject", R"({"target": "Nobody", "component": "UiProbe", "method": "Ping"})",
                   "no object 'Nobody'"},
        BadBinding{"ObjectWithoutTheComponent", R"({"target": "Canvas", "component": "UiProbe", "method": "Ping"})",
                   "'Canvas' has no UiProbe component"},
        BadBinding{"ArgumentOfTheWrongKind",
                   R"({"target": "Probe", "component": "UiProbe", "method": "Count", "arg": "three"})",
                   "UiProbe.Count takes an integer"},
        BadBinding{"ArgumentBeyondInt",
                   R"({"target": "Probe", "component": "UiProbe", "method": "Count", "arg": 4294967296})",
                   "UiProbe.Count takes an integer"},
        BadBinding{"ArgumentMissing", R"({"target": "Probe", "component": "UiProbe", "method": "Count"})",
                   "UiProbe.Count takes an integer; give it an \"arg\""},
        BadBinding{"ArgumentToAMethodWithoutOne",
                   R"({"target": "Probe", "component": "UiProbe", "method": "Ping", "arg": 1})",
                   "UiProbe.Ping takes no argument"},
        BadBinding{"EventValueOfAnotherKind", R"({"target": "Probe", "component": "UiProbe", "method": "Count"})",
                   "this event passes true or false", "onValueChanged", "Toggle"},
        BadBinding{"UnknownField", R"({"target": "Probe", "component": "UiProbe", "method": "Ping", "args": 1})",
                   "unknown field 'args' of a binding"}),
    [](const auto& info) { return std::string(info.param.name); });

using Bindings = uitest::UiWorld;

TEST_F(Bindings, CallTheirMethodsWithTheirArgumentsInOrder) {
  ASSERT_EQ(Load(Scene(R"({"target": "Probe", "component": "UiProbe", "method": "Count", "arg": 3},
                         {"target": "Probe", "component": "UiProbe", "method": "Ping"},
                         {"target": "Probe", "component": "Image", "method": "SetNativeSize"})")),
            "");
  auto* button = Get("Widget").GetComponent<engine::Button>();
  // The third binding calls an Image, which leaves no entry in the probe's list, so the count is
  // what shows that it was taken.
  ASSERT_EQ(button->onClick.Bindings().size(), 3u);
  button->Press();
  button->Press();
  // Each press runs the bindings in file order, and the fixed argument 3 is passed again the
  // second time.
  EXPECT_EQ(Get("Probe").GetComponent<uitest::Probe>()->calls,
            (std::vector<std::string>{"count 3", "ping", "count 3", "ping"}));
}

TEST_F(Bindings, ATargetDestroyedLaterIsSkipped) {
  ASSERT_EQ(Load(Scene(R"({"target": "Probe", "component": "UiProbe", "method": "Ping"})")), "");
  auto* button = Get("Widget").GetComponent<engine::Button>();
  int code = 0;
  // A listener added in code sits next to the binding. Its count of 1 shows that a lost target
  // does not stop the rest of the event.
  button->onClick.AddListener([&] { ++code; });
  world->Destroy(Get("Probe"));
  Frames();
  button->Press();
  EXPECT_EQ(code, 1);
}

// Without a third argument the binding passes on whatever the event is invoked with; with one it
// passes that fixed value and ignores the event's. The calls come in the order the bindings were
// added.
TEST_F(Bindings, CanBeMadeByCode) {
  ASSERT_EQ(Load(Scene("")), "");
  auto* probe = Get("Probe").GetComponent<uitest::Probe>();
  engine::SceneEvent<std::string> linkClicked;
  linkClicked.AddBinding(engine::Binding::To(*probe, "Hit"));
  linkClicked.AddBinding(engine::Binding::To(*probe, "Hit", std::string("fixed")));
  linkClicked.Invoke("https://example.com");
  EXPECT_EQ(probe->calls, (std::vector<std::string>{"https://example.com", "fixed"}));
}

}  // namespace
