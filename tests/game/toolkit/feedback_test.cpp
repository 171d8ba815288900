#include <gtest/gtest.h>

#include "fixture.h"
#include "engine/physics/rigidbody.h"
#include "game/toolkit/object_behavior.h"
#include "game/toolkit/re_name_collider.h"

namespace {

// One object with the four feedback behaviours, driven through its dispatcher frame by frame as the
// routing drives it: Down in the press frame, Drag in each later frame, Up in the release frame.
struct FeedbackTest : WorldFixture {
  Actions* actions = nullptr;
  engine::SceneObject* o = nullptr;
  void SetUp() override {
    world.GetSystem<engine::RenderSystem>().SetScreenSize({1600, 1000});  // half-width 8
    ASSERT_EQ(LoadObjects(R"(
      {"name": "Wall", "transform": {"position": [2, 0]}, "components": [{"type": "BoxCollider2D", "size": [1, 4]},
        {"type": "Rigidbody2D", "bodyType": "Static"}]},
      {"name": "0", "components": [{"type": "SpriteRenderer"}, {"type": "BoxCollider2D", "size": [1, 1]},
        {"type": "Rigidbody2D", "gravityScale": 0, "constraints": "FreezeRotation"}, {"type": "Actions"},
        {"type": "ReOrderBy", "orderByInDown": 50, "orderByInDrag": 60, "orderByInUp": 5},
        {"type": "ResizeOnTheMove", "normalSize": 1, "dragSize": 1.2, "time": 0.2},
        {"type": "SetRotation", "time": 0.2}, {"type": "SetTrigger", "Collider": "0"}]})"),
              "");
    Frames(1);
    o = &Get("0");
    actions = o->GetComponent<Actions>();
  }
  void Press() {
    actions->MouseDown();
    Frames(1);
  }
  void Hold(int frames) {
    for (int i = 0; i < frames; ++i) {
      actions->MouseDrag();
      Frames(1);
    }
  }
  int Order() { return o->GetComponent<engine::SpriteRenderer>()->sortingOrder; }
};

TEST_F(FeedbackTest, DrawOrdersForPressHoldAndRelease) {
  actions->MouseDown();
  EXPECT_EQ(Order(), 50);
  Frames(1);
  Hold(1);
  EXPECT_EQ(Order(), 60);
  actions->MouseUp();
  EXPECT_EQ(Order(), 5);
}

TEST_F(FeedbackTest, GrowsWhileHeldAndShrinksBackExactly) {
  Press();
  EXPECT_FLOAT_EQ(o->transform.LocalScale().x, 1);  // nothing changes in the press frame
  Hold(14);
  EXPECT_FLOAT_EQ(o->transform.LocalScale().x, 1.2f);
  actions->MouseUp();
  Frames(15);
  EXPECT_FLOAT_EQ(o->transform.LocalScale().x, 1);
}

TEST_F(FeedbackTest, TiltsByHorizontalPositionOnceThePressTurnHasEnded) {
  o->transform.SetPosition({4, 0, 0});  // half of the view's half-width
  Press();
  Hold(20);
  EXPECT_NEAR(o->transform.Rotation(), 7.5, 1e-3);
  actions->MouseUp();
  Frames(20);
  EXPECT_NEAR(o->transform.Rotation(), 0, 1e-3);
}

TEST_F(FeedbackTest, PassesThroughSolidsOnlyWhileHeld) {
  Press();
  for (int i = 0; i < 30; ++i) {  // dragged right through the wall
    o->transform.SetPosition({0.2f * static_cast<float>(i), 0, 0});
    Hold(1);
  }
  EXPECT_NEAR(o->transform.Position().x, 5.8, 0.05);
  actions->MouseUp();
  o->transform.SetPosition({0, 0, 0});
  Frames(2);
  o->GetComponent<engine::Rigidbody2D>()->SetVelocity({10, 0});
  Frames(60);
  EXPECT_LT(o->transform.Position().x, 1.5);  // stopped by the wall (its face at 1.5)
}

// Object "3" at order 10 with ReNameCollider over layer 8; covers on various layers and orders.
struct RenameTest : WorldFixture {
  void SetUp() override {
    ASSERT_EQ(LoadObjects(R"(
      {"name": "3", "layer": 8, "components": [{"type": "SpriteRenderer", "sortingOrder": 10},
        {"type": "BoxCollider2D", "size": [1, 1], "isTrigger": true}, {"type": "Rigidbody2D", "bodyType": "Kinematic"},
        {"type": "ReNameCollider", "targetLayerMask": 256, "children": ["Part"]}]},
      {"name": "Part", "layer": 8, "components": [{"type": "SpriteRenderer", "sortingOrder": 30},
        {"type": "BoxCollider2D", "size": [1, 1], "isTrigger": true}]},
      {"name": "Book", "layer": 8, "transform": {"position": [9, 0]}, "components": [
        {"type": "SpriteRenderer", "sortingOrder": 20}, {"type": "BoxCollider2D", "size": [1, 1], "isTrigger": true}]},
      {"name": "Other", "layer": 3, "transform": {"position": [9, 0]}, "components": [
        {"type": "SpriteRenderer", "sortingOrder": 20}, {"type": "BoxCollider2D", "size": [1, 1], "isTrigger": true}]})"),
              "");
    Frames(2);
  }
  engine::SceneObject& Target() { return *Get("Part").GetWorld().Find(world.Find("3") ? "3" : "block"); }
  void Place(const char* name, float x) { Get(name).transform.SetPosition({x, 0, 0}); }
};

TEST_F(RenameTest, CoveredWhileSomethingAboveOverlapsOnATargetLayer) {
  EXPECT_EQ(Target().Name(), "3");  // "Part" overlaps and is above, but it is one of its children
  Place("Other", 0.2f);
  Frames(2);
  EXPECT_EQ(Target().Name(), "3");  // layer 3 is outside the mask
  Place("Book", 0.3f);
  Frames(2);
  EXPECT_EQ(Target().Name(), "block");
  Get("Book").GetComponent<engine::SpriteRenderer>()->sortingOrder = 10;  // equal: no longer above
  Frames(2);
  EXPECT_EQ(Target().Name(), "3");
  Get("Book").GetComponent<engine::SpriteRenderer>()->sortingOrder = 20;
  Frames(2);
  EXPECT_EQ(Target().Name(), "block");
  Place("Book", 9);
  Frames(2);
  EXPECT_EQ(Target().Name(), "3");
}

// Its own draw order counts as the cover's does: lifted above the cover it is free at the next step,
// pushed below again it is blocked, with nothing else changed in between.
TEST_F(RenameTest, ItsOwnDrawOrderChangedWhileCoveredCountsAtTheNextStep) {
  Place("Book", 0.3f);
  Frames(2);
  ASSERT_EQ(Target().Name(), "block");
  engine::SpriteRenderer& own = *Target().GetComponent<engine::SpriteRenderer>();
  own.sortingOrder = 25;
  Frames(2);
  EXPECT_EQ(Target().Name(), "3");
  own.sortingOrder = 15;
  Frames(2);
  EXPECT_EQ(Target().Name(), "block");
}

TEST_F(RenameTest, TwoCoversBothHaveToGo) {
  world.CreateObject("x");
  Place("Book", 0.3f);
  Get("Other").SetLayer(8);
  Place("Other", -0.3f);
  Frames(2);
  EXPECT_EQ(Target().Name(), "block");
  Place("Book", 9);
  Frames(2);
  EXPECT_EQ(Target().Name(), "block");
  world.Destroy(Get("Other"));
  Frames(3);
  EXPECT_EQ(Target().Name(), "3");
}

// The name is kept right only when something changed: a name written by other code, covered or not,
// is put right in the next frame all the same.
TEST_F(RenameTest, ANameWrittenByOtherCodeIsPutRightInTheNextFrame) {
  Target().SetName("7");
  Frames(1);
  EXPECT_EQ(world.Find("7"), nullptr);
  EXPECT_EQ(Target().Name(), "3");
  Place("Book", 0.3f);
  Frames(2);
  ASSERT_EQ(Target().Name(), "block");
  Target().SetName("3");
  Frames(1);
  EXPECT_EQ(Target().Name(), "block");
}

// The target layers can change while playing: a cover on a layer that has just been added is seen from
// the next frames on.
TEST_F(RenameTest, ALayerAddedToTheMaskWhilePlayingCoversFromThenOn) {
  Place("Other", 0.2f);
  Frames(2);
  ASSERT_EQ(Target().Name(), "3");
  Target().GetComponent<ReNameCollider>()->targetLayerMask |= 1u << 3;
  Frames(3);
  EXPECT_EQ(Target().Name(), "block");
}

// The object's own draw order is read from its renderer on every stay; once that renderer is gone it
// counts as 0, so a cover at 5 (below the old 10) now lies above.
TEST_F(RenameTest, AnObjectWhoseRendererIsDestroyedComparesAsDrawnAtZero) {
  Get("Book").GetComponent<engine::SpriteRenderer>()->sortingOrder = 5;
  Place("Book", 0.3f);
  Frames(2);
  ASSERT_EQ(Target().Name(), "3");
  world.Destroy(*Target().GetComponent<engine::SpriteRenderer>());
  Frames(3);
  EXPECT_EQ(Target().Name(), "block");
}

}  // namespace
