/*
 * Fires particle bursts from code and checks how they fly, fall, get drawn and die out, and where
 * their randomness comes from. Speed and lifetime variation are set to zero in the flight test, so
 * its limits can be worked out by hand, while the other test compares the velocities of whole
 * bursts.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/anim/particles.h"
#include "engine/render/render_system.h"
#include "tests/engine/anim/anim_fixture.h"

namespace {

using ParticlesTest = animtest::AnimWorld;

TEST_F(ParticlesTest, ABurstFliesOutFallsAndIsGoneAfterItsLifetime) {
  ASSERT_EQ(Load(R"({"objects": [{"name": "Burst", "transform": {"position": [2, 1]}, "components": [
    {"type": "ParticleSystem", "count": 25, "lifetime": 1, "lifetimeVariation": 0, "speed": 4,
     "speedVariation": 0, "direction": 90, "spread": 60, "gravity": 10, "sortingOrder": 7}]}]})"),
            "");
  auto* p = Get("Burst").GetComponent<engine::ParticleSystem>();
  EXPECT_FALSE(p->IsPlaying());
  p->Play();
  ASSERT_EQ(p->LiveCount(), 25);
  for (const auto& q : p->Particles()) {
    EXPECT_EQ(q.position.x, 2);
    EXPECT_NEAR(q.velocity.Length(), 4, 1e-4f);
    // The 60 degrees spread 30 to each side of straight up, so the upward part of the speed is at
    // least 4 x cos 30, about 3.46.
    EXPECT_GE(q.velocity.y, 4 * std::cos(30 * engine::kDegToRad) - 1e-4f);  // within the 60 degree cone
  }
  Frames(5, 0.1f);
  // No particle starts faster upwards than 4, and 0.5 s of gravity takes 5 away, so all of them
  // are below -1 by now.
  for (const auto& q : p->Particles()) EXPECT_LT(q.velocity.y, 4 - 10 * 0.5f + 1e-3f);  // gravity pulls
  // Drawn with the world, by draw order.
  const auto& list = world->GetSystem<engine::RenderSystem>().BuildDrawList();
  EXPECT_NE(std::find(list.begin(), list.end(), static_cast<engine::WorldDrawable*>(p)), list.end());
  EXPECT_EQ(p->LiveCount(), 25) << "half-way through their life, every particle still flies";
  Frames(4, 0.1f);
  EXPECT_EQ(p->LiveCount(), 25) << "a tenth of their life is left";
  // This reaches 1.1 s, clearly past the lifetime of 1 s, so rounding in the summed frame times
  // cannot matter.
  Frames(2, 0.1f);
  EXPECT_EQ(p->LiveCount(), 0);
  EXPECT_FALSE(p->IsPlaying());
}

TEST_F(ParticlesTest, BurstsAreTheSameForTheSameSeedAndLeaveTheGameRandomAlone) {
  auto burst = [&](int seed) {
    engine::SceneObject& o = world->CreateObject("B");
    auto& p = o.AddComponent<engine::ParticleSystem>();
    p.seed = seed;
    p.Play();
    std::vector<float> xs;
    for (const auto& q : p.Particles()) xs.push_back(q.velocity.x);
    return xs;
  };
  // A copy of the world's generator taken before the bursts. If Play() drew from the world's own,
  // the next values of the two would differ at the end.
  engine::Random fresh(world->GetRandom());
  EXPECT_EQ(burst(3), burst(3));
  EXPECT_NE(burst(3), burst(4));
  EXPECT_EQ(world->GetRandom().Value(), fresh.Value());
}

}  // namespace
