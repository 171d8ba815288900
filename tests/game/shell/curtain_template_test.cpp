// The curtain as the scenes use it: the template's panels, their animations and Loading together.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/render_system.h"
#include "engine/scene/assets.h"
#include "engine/scene/content.h"
#include "engine/scene/scene_template.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "game/shell/data.h"
#include "game/shell/loading.h"
#include "tests/support/temp_dir.h"

namespace {

// A fixed step makes the clock readings below repeatable; two steps, about 0.03 seconds, serve as
// slack after a deadline.
constexpr double kStep = 1.0 / 60;

// "Leaving Room" is there only to be gone once the next scene has loaded.
constexpr const char* kSceneWithCurtain = R"({"objects": [
  {"name": "Main Camera", "transform": {"position": [0, 0, -10]}, "components": [{"type": "Camera"}]},
  {"name": "Leaving Room", "components": [{"type": "SpriteRenderer", "sprite": "sprites/room_wall.svg"}]},
  {"name": "Curtain", "template": "templates/curtain.json"}]})";

// Looks at direct children only and gives null if none matches. Both panels have children called
// "Left" and "Right", so the search has to start from the panel in question.
engine::SceneObject* ChildNamed(engine::SceneObject& parent, const std::string& name) {
  for (engine::Transform* child : parent.transform.Children())
    if (child->Object().Name() == name) return &child->Object();
  return nullptr;
}

struct Screen {
  const char* name;
  float width, height;
};
void PrintTo(const Screen& s, std::ostream* os) { *os << s.name << " " << s.width << "x" << s.height; }

// SetUp prepares the world but loads no scene; each test picks its own, so loading has to be its
// first step.
struct CurtainTemplateTest : testing::TestWithParam<Screen> {
  engine::World world;
  engine::Content content;
  test_support::TempDir temp;
  engine::LogCapture log;

  void SetUp() override {
    ASSERT_EQ(content.Open(PUTAWAY_DEFAULT_ASSETS), "");
    content.Attach(world);
    world.GetSystem<engine::RenderSystem>().SetScreenSize({GetParam().width, GetParam().height});
  }
  void TearDown() override {
    // Missing art, a clip curve naming no object, a bad reference: all would be logged (errors fail any
    // test by themselves).
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Warning), 0);
  }
  void LoadFixture() {
    test_support::WriteFile(temp / "with_curtain.json", kSceneWithCurtain);
    ASSERT_EQ(world.LoadSceneNow((temp / "with_curtain.json").string()), "");
  }
  // Searches afresh on every call and dereferences the result, so call it only while a scene with
  // a curtain is loaded. References taken from it die with that scene.
  Loading& Curtain() { return *world.Find("Curtain")->GetComponent<Loading>(); }
  // Runs frames until the game clock has passed `clock` seconds.
  void RunUntil(double clock) {
    while (world.GetTime().time < clock - 1e-9) world.Frame(kStep);
  }
  // A missing child or rectangle is recorded as a failure and answered with a default rectangle,
  // so the caller can carry on.
  engine::ScreenRect RectOf(engine::SceneObject& panel, const char* child) {
    engine::SceneObject* o = ChildNamed(panel, child);
    std::optional<engine::ScreenRect> r = o ? engine::ScreenRectOf(*o) : std::nullopt;
    if (!r) ADD_FAILURE() << panel.Name() << " has no rectangle " << child;
    return r.value_or(engine::ScreenRect{});
  }
  // The panel's two halves together hide the whole screen.
  bool Covers(engine::SceneObject& panel) {
    // A hidden panel covers nothing, whatever pose its halves are in.
    if (!panel.ActiveInHierarchy()) return false;
    engine::ScreenRect l = RectOf(panel, "Left"), r = RectOf(panel, "Right");
    const float w = GetParam().width, h = GetParam().height;
    // The outer edges may miss by half a pixel, the seam by nothing. On a 1280 wide screen, halves
    // spanning 0 to 650 and 630 to 1280 cover it, while 0 to 630 and 640 to 1280 leave a gap.
    return l.x <= 0.5f && l.x + l.w >= r.x && r.x + r.w >= w - 0.5f && l.y <= 0.5f && r.y <= 0.5f &&
           l.y + l.h >= h - 0.5f && r.y + r.h >= h - 0.5f;
  }
  // Neither half is anywhere on the screen.
  bool FullyOpen(engine::SceneObject& panel) {
    // Looks at positions only, not at whether the panel is active, so a test that cares must check
    // that separately.
    engine::ScreenRect l = RectOf(panel, "Left"), r = RectOf(panel, "Right");
    return l.x + l.w <= 0 && r.x >= GetParam().width;
  }
};

TEST_P(CurtainTemplateTest, OpensForThreeSecondsFromClosedToFullyOpen) {
  LoadFixture();
  engine::SceneObject& open = *Curtain().open;
  engine::SceneObject& close = *Curtain().close;
  world.Frame(kStep);
  EXPECT_TRUE(Covers(open)) << "a scene opens behind a closed curtain";
  EXPECT_FALSE(close.ActiveSelf());
  RunUntil(1.5);
  EXPECT_FALSE(Covers(open));
  EXPECT_FALSE(FullyOpen(open)) << "halfway, the halves are still drawing aside";
  RunUntil(2.95);
  // Checked just before the three seconds are up: an inactive panel here would mean it was hidden
  // too early.
  ASSERT_TRUE(open.ActiveSelf());
  EXPECT_TRUE(FullyOpen(open)) << "the halves are off screen before the panel goes, so nothing pops away";
  RunUntil(3.0 + 2 * kStep);
  EXPECT_FALSE(open.ActiveSelf());
  EXPECT_FALSE(close.ActiveSelf());
}

TEST_P(CurtainTemplateTest, LoadSceneClosesAtOnceAndTheNextSceneComesAfterTheCloseTime) {
  LoadFixture();
  // Creates the object that carries the play count. It is found again by its "Data" tag after the
  // scene change, and the 3 proves it is the same one and not a new default.
  CreatePlayCounter(world)->NumberPlay(3);
  // By now the opening has ended, so the open panel cannot be mistaken for the closing one.
  RunUntil(3.5);
  engine::SceneObject& close = *Curtain().close;
  Curtain().LoadScene("playground", Loading::CloseSeconds);
  // No frame runs between the request and this reading, so later times are measured from the
  // request itself.
  const double asked = world.GetTime().time;
  EXPECT_TRUE(close.ActiveInHierarchy()) << "shown at once";
  EXPECT_FALSE(Covers(close)) << "it sweeps in from the edges";
  world.Frame(kStep);
  // Presses go to the curtain while the scene is being left, not to the buttons below it.
  engine::SceneObject* hit = world.GetSystem<engine::UiSystem>().Raycast({GetParam().width / 2, GetParam().height / 2});
  ASSERT_NE(hit, nullptr);
  // The ray meets one of the halves, so the panel is its parent.
  EXPECT_EQ(hit->transform.Parent()->Object().Name(), "Close");
  RunUntil(asked + 0.65);
  EXPECT_TRUE(Covers(close)) << "closed well before the load";
  RunUntil(asked + 1.15);
  EXPECT_EQ(world.ActiveSceneName(), (temp / "with_curtain.json").string());
  EXPECT_TRUE(Covers(close));
  // From here on `close` must not be touched, because the scene it belonged to has been left.
  RunUntil(asked + Loading::CloseSeconds + 2 * kStep);
  EXPECT_EQ(world.ActiveSceneName(), "playground");
  EXPECT_EQ(world.Find("Curtain"), nullptr);
  EXPECT_EQ(world.Find("Leaving Room"), nullptr);
  ASSERT_NE(world.FindWithTag("Data"), nullptr) << "persistent objects stay";
  EXPECT_EQ(world.FindWithTag("Data")->GetComponent<Data>()->NumberPlay(), 3);
}

TEST_P(CurtainTemplateTest, APanelShownAgainPlaysFromTheStart) {
  LoadFixture();
  RunUntil(3.2);
  engine::SceneObject& open = *Curtain().open;
  ASSERT_FALSE(open.ActiveSelf());
  Curtain().PlayOpen();
  // No frame has run since PlayOpen, so the call itself must put the halves back to the closed
  // pose instead of leaving that to the next animation update.
  EXPECT_TRUE(Covers(open)) << "closed again at once, not left in the last showing's open pose";
  RunUntil(3.2 + 1.5);
  EXPECT_FALSE(Covers(open));
}

TEST_P(CurtainTemplateTest, TheDemoSceneLeavesForThePlaygroundThroughTheCurtain) {
  ASSERT_EQ(world.LoadSceneNow("curtain-demo"), "");
  engine::SceneObject& close = *Curtain().close;
  // The scene asks for the change by itself. The two readings, 4.4 and 4.6, bracket the moment,
  // and since the request came before 4.6, waiting CloseSeconds from there is long enough.
  RunUntil(4.4);
  EXPECT_FALSE(close.ActiveSelf());
  RunUntil(4.6);
  EXPECT_TRUE(close.ActiveSelf());
  RunUntil(4.6 + Loading::CloseSeconds);
  EXPECT_EQ(world.ActiveSceneName(), "playground");
}

TEST_P(CurtainTemplateTest, TheTemplateClonedByCodeIsACurtainLikeTheSceneOne) {
  std::string error;
  auto tmpl = engine::AssetStore::Instance().Load<const engine::SceneTemplate>("templates/curtain.json", error);
  ASSERT_TRUE(tmpl) << error;
  engine::SceneObject* root = engine::Instantiate(world, *tmpl, nullptr, &error);
  ASSERT_NE(root, nullptr) << error;
  Loading* loading = root->GetComponent<Loading>();
  ASSERT_NE(loading, nullptr);
  // References inside the template must lead to this copy's own panels, hence the comparison with
  // the children of the new root.
  EXPECT_EQ(loading->open.Get(), ChildNamed(*root, "Open"));
  EXPECT_EQ(loading->close.Get(), ChildNamed(*root, "Close"));
  world.Frame(kStep);
  EXPECT_TRUE(Covers(*loading->open));
}

// Every test runs on each shape, from 4:3 (1.33) to 2340 x 1080 (about 2.17), since how far the
// halves must travel and reach depends on the screen.
INSTANTIATE_TEST_SUITE_P(Screens, CurtainTemplateTest,
                         testing::Values(Screen{"Hd720", 1280, 720}, Screen{"Hd1080", 1920, 1080},
                                         Screen{"Phone19by9", 2340, 1080}, Screen{"Tablet4by3", 1024, 768}),
                         [](const testing::TestParamInfo<Screen>& info) { return std::string(info.param.name); });

}  // namespace
