/*
 * Emits bursts of particles, moves them by explicit integration and draws them as sprites or plain
 * squares. Play() appends new particles to the list, Step() ages and moves them and drops the
 * expired ones, and DrawWorld() derives size and colour from each particle's age without changing
 * it. While a component is enabled it is registered with both the render system and
 * ParticleSimulation, whose Animate() calls Step().
 */
#include "engine/anim/particles.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/scene/type_registry.h"

namespace engine {
namespace {
Color LerpColor(Color a, Color b, float t) {
  return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}
// Scales value by a random factor around 1: speed 3 with variation 0.3 gives 2.1 to 3.9. Clamping
// the variation to 1 keeps the factor from going negative, which would reverse a speed.
float Varied(Random& r, float value, float variation) {
  float v = std::clamp(variation, 0.0f, 1.0f);
  return value * r.Range(1 - v, 1 + v);
}
}  // namespace

void ParticleSystem::Play() {
  // Seeding happens on the first burst, so later bursts continue the sequence instead of repeating
  // it, and changing seed after that has no effect.
  if (!seeded) {
    random.Seed(static_cast<std::uint64_t>(seed));
    seeded = true;
  }
  Vec3 origin = GetTransform().Position();
  for (int i = 0; i < std::max(0, count); ++i) {
    Particle p;
    float angle = direction + random.Range(-0.5f, 0.5f) * spread;
    float a = angle * kDegToRad;
    float v = Varied(random, speed, speedVariation);
    p.velocity = {std::cos(a) * v, std::sin(a) * v};
    Vec2 offset;
    if (radius > 0) {
      // The square root spreads particles evenly over the disc: a draw of 0.25 gives half the
      // radius, and that inner disc holds a quarter of the area. Without it they would crowd the
      // centre.
      float r = radius * std::sqrt(random.Value());
      float t = random.Range(0.0f, 360.0f) * kDegToRad;
      offset = {std::cos(t) * r, std::sin(t) * r};
    }
    p.position = origin.xy() + offset;
    // The floor keeps life above zero, since DrawWorld() divides by it.
    p.life = std::max(0.01f, Varied(random, lifetime, lifetimeVariation));
    p.rotation = random.Range(0.0f, 360.0f);
    p.turn = random.Range(-spin, spin);
    particles.push_back(p);
  }
}

void ParticleSystem::Stop() { particles.clear(); }

void ParticleSystem::Step(float dt) {
  if (dt <= 0 || particles.empty()) return;
  for (Particle& p : particles) {
    p.age += dt;
    // Velocity changes before position, so the new speed counts in the same step: from rest with
    // gravity 10 and dt 0.1, velocity becomes -1 and the particle drops 0.1.
    p.velocity.y -= gravity * dt;
    p.position = p.position + p.velocity * dt;
    p.rotation += p.turn * dt;
  }
  std::erase_if(particles, [](const Particle& p) { return p.age >= p.life; });
}

void ParticleSystem::DrawWorld(Canvas& canvas, const CameraView& view) {
  for (const Particle& p : particles) {
    float t = std::clamp(p.age / p.life, 0.0f, 1.0f);
    float size = Lerp(startSize, endSize, t) * view.pixelsPerUnit;
    if (size <= 0) continue;
    Color c = LerpColor(startColor, endColor, t);
    Vec2 centre = view.ToScreen({p.position.x, p.position.y, 0});
    ScreenRect r{centre.x - size / 2, centre.y - size / 2, size, size};
    if (sprite) {
      // Size sets the height and the width follows the sprite's proportions: a 64x32 sprite at
      // size 10 is drawn 20x10, so x is worked out again to keep it centred.
      float aspect = sprite->PixelHeight() > 0 ? static_cast<float>(sprite->PixelWidth()) / static_cast<float>(sprite->PixelHeight()) : 1;
      r.w = size * aspect;
      r.x = centre.x - r.w / 2;
      canvas.DrawSprite(*sprite, r, p.rotation, c);
    } else {
      canvas.FillRect(r, c);
    }
  }
}

void ParticleSystem::OnCreate() {
  if (playOnCreate) Play();
}

void ParticleSystem::OnEnable() {
  GetWorld().GetSystem<RenderSystem>().Register(*this);
  GetWorld().GetSystem<ParticleSimulation>().Register(*this);
}

// Live particles are kept while disabled; with no steps from the simulation they stop ageing and
// carry on once enabled again.
void ParticleSystem::OnDisable() {
  GetWorld().GetSystem<RenderSystem>().Unregister(*this);
  GetWorld().GetSystem<ParticleSimulation>().Unregister(*this);
}

void ParticleSystem::Reflect(TypeBuilder<ParticleSystem>& t) {
  t.Field("count", &ParticleSystem::count)
      .Field("lifetime", &ParticleSystem::lifetime)
      .Field("lifetimeVariation", &ParticleSystem::lifetimeVariation)
      .Field("speed", &ParticleSystem::speed)
      .Field("speedVariation", &ParticleSystem::speedVariation)
      .Field("direction", &ParticleSystem::direction)
      .Field("spread", &ParticleSystem::spread)
      .Field("gravity", &ParticleSystem::gravity)
      .Field("radius", &ParticleSystem::radius)
      .Field("startSize", &ParticleSystem::startSize)
      .Field("endSize", &ParticleSystem::endSize)
      .Field("spin", &ParticleSystem::spin)
      .Field("startColor", &ParticleSystem::startColor)
      .Field("endColor", &ParticleSystem::endColor)
      .Field("sprite", &ParticleSystem::sprite)
      .Field("sortingOrder", &ParticleSystem::sortingOrder)
      .Field("playOnCreate", &ParticleSystem::playOnCreate)
      .Field("seed", &ParticleSystem::seed)
      .Method("Play", &ParticleSystem::Play)
      .Method("Stop", &ParticleSystem::Stop);
}

PUTAWAY_REGISTER_COMPONENT(ParticleSystem)

void ParticleSimulation::Register(ParticleSystem& s) {
  // A second entry for the same system would step it twice per frame.
  if (std::find(systems.begin(), systems.end(), &s) == systems.end()) systems.push_back(&s);
}

void ParticleSimulation::Unregister(ParticleSystem& s) { std::erase(systems, &s); }

void ParticleSimulation::Animate(float dt) {
  for (ParticleSystem* s : std::vector<ParticleSystem*>(systems)) s->Step(dt);
}

}  // namespace engine
