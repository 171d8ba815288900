// Which camera is the main one, and the order world sprites are drawn in, as both follow changes made
// between frames; and the version that tells when any draw order changes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/draw_order.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite_renderer.h"

namespace {

using engine::Camera;
using engine::SpriteRenderer;

struct RenderTest : testing::Test {
  engine::World world;
  engine::RenderSystem& render = world.GetSystem<engine::RenderSystem>();

  SpriteRenderer& Sprite(const std::string& name, int order, engine::Transform* parent = nullptr) {
    auto& r = world.CreateObject(name, parent).AddComponent<SpriteRenderer>();
    r.sortingOrder = order;
    return r;
  }
  std::vector<std::string> Drawn() {
    std::vector<std::string> names;
    for (engine::WorldDrawable* d : render.BuildDrawList()) names.push_back(d->DrawableObject().Name());
    return names;
  }
};

TEST_F(RenderTest, MainCameraIsTheFirstEnabledCameraInHierarchyOrder) {
  EXPECT_EQ(Camera::Main(world), nullptr);
  engine::SceneObject& first = world.CreateObject("first");
  engine::SceneObject& second = world.CreateObject("second");
  Camera& b = second.AddComponent<Camera>();
  EXPECT_EQ(Camera::Main(world), &b);
  Camera& a = first.AddComponent<Camera>();
  EXPECT_EQ(Camera::Main(world), &a);

  a.SetEnabled(false);
  EXPECT_EQ(Camera::Main(world), &b);
  a.SetEnabled(true);
  first.SetActive(false);
  EXPECT_EQ(Camera::Main(world), &b);
  first.SetActive(true);
  EXPECT_EQ(Camera::Main(world), &a);

  first.transform.SetParent(&second.transform);  // now after `second` in hierarchy order
  EXPECT_EQ(Camera::Main(world), &b);
  world.Destroy(second);  // and `first` with it
  EXPECT_EQ(Camera::Main(world), &b);  // until the end of the frame
  world.Frame(0.01);
  EXPECT_EQ(Camera::Main(world), nullptr);
}

TEST_F(RenderTest, OfTwoCamerasOnOneObjectTheEnabledOneEarlierInItsComponentsIsMain) {
  engine::SceneObject& o = world.CreateObject("cameras");
  Camera& a = o.AddComponent<Camera>();
  Camera& b = o.AddComponent<Camera>();
  EXPECT_EQ(Camera::Main(world), &a);
  a.SetEnabled(false);
  EXPECT_EQ(Camera::Main(world), &b);
}

TEST_F(RenderTest, SpritesAreDrawnByOrderThenHierarchyOrderAndFollowChanges) {
  SpriteRenderer& a = Sprite("a", 5);
  Sprite("b", 1);
  SpriteRenderer& c = Sprite("c", 5);
  SpriteRenderer& d = Sprite("d", 3);
  EXPECT_EQ(Drawn(), (std::vector<std::string>{"b", "d", "a", "c"}));

  a.sortingOrder = 0;
  EXPECT_EQ(Drawn(), (std::vector<std::string>{"a", "b", "d", "c"}));
  d.sortingOrder = 5;
  c.Object().transform.SetParent(&a.Object().transform);  // c now comes before d in the hierarchy
  EXPECT_EQ(Drawn(), (std::vector<std::string>{"a", "b", "c", "d"}));

  c.SetEnabled(false);
  EXPECT_EQ(Drawn(), (std::vector<std::string>{"a", "b", "d"}));
  c.SetEnabled(true);
  EXPECT_EQ(Drawn(), (std::vector<std::string>{"a", "b", "c", "d"}));
  world.Destroy(a.Object());  // c goes with it
  world.Frame(0.01);
  EXPECT_EQ(Drawn(), (std::vector<std::string>{"b", "d"}));
}

TEST_F(RenderTest, TwoSpritesOfOneObjectWithOneOrderAreDrawnInTheOrderTheyWereEnabled) {
  engine::SceneObject& o = world.CreateObject("o");
  SpriteRenderer& first = o.AddComponent<SpriteRenderer>();
  SpriteRenderer& second = o.AddComponent<SpriteRenderer>();
  auto order = [&] {
    const auto& list = render.BuildDrawList();
    return std::vector<const engine::WorldDrawable*>(list.begin(), list.end());
  };
  EXPECT_EQ(order(), (std::vector<const engine::WorldDrawable*>{&first, &second}));
  first.SetEnabled(false);
  first.SetEnabled(true);
  EXPECT_EQ(order(), (std::vector<const engine::WorldDrawable*>{&second, &first}));
}

// A draw order tells when any changes: each new value moves the one version; the value it holds
// assigned again, or read, does not.
TEST(DrawOrderTest, ANewValueMovesTheSharedVersionAndTheSameValueDoesNot) {
  engine::DrawOrder a = 3, b = 7;
  const std::uint64_t before = engine::DrawOrder::Version();
  a = 3;
  EXPECT_EQ(a + b, 10);
  EXPECT_EQ(engine::DrawOrder::Version(), before);
  a = 4;
  EXPECT_EQ(engine::DrawOrder::Version(), before + 1);
  a = b;
  EXPECT_EQ(a, 7);
  EXPECT_EQ(engine::DrawOrder::Version(), before + 2);
  a = b;
  b = 7;
  EXPECT_EQ(engine::DrawOrder::Version(), before + 2);
}

}  // namespace
