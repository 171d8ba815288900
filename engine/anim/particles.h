// Particle bursts. Play() emits `count` particles at once from the object's world position (within
// `radius`); each flies off in `direction` +/- spread/2 degrees at `speed` (both varied by their
// `...Variation` fraction), falls under `gravity` (world units/s^2, downwards), turns at up to +/- `spin`
// degrees/s, and lives `lifetime` seconds (varied likewise) while its size goes from startSize to
// endSize and its colour from startColor to endColor. Particles live in world space: moving the object
// afterwards does not move them. They are drawn with the world's sprites by sortingOrder (ties by
// hierarchy order) and advance in the animation step by game time. Each system draws from its own
// seeded generator, so effects never disturb the game's random numbers.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/core/system.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite.h"

namespace engine {

template <class T>
class TypeBuilder;

class ParticleSystem : public Component, public WorldDrawable {
 public:
  int count = 20;
  float lifetime = 1;
  float lifetimeVariation = 0.2f;
  float speed = 3;
  float speedVariation = 0.3f;
  float direction = 90;
  float spread = 360;
  float gravity = 0;
  float radius = 0;
  float startSize = 0.2f;
  float endSize = 0.05f;
  float spin = 0;
  Color startColor{1, 1, 1, 1};
  Color endColor{1, 1, 1, 0};
  SpritePtr sprite;  // none: small squares
  int sortingOrder = 0;
  bool playOnCreate = false;
  int seed = 1;

  void Play();
  void Stop();  // removes every live particle
  bool IsPlaying() const { return !particles.empty(); }
  int LiveCount() const { return static_cast<int>(particles.size()); }

  void Step(float dt);

  struct Particle {
    Vec2 position, velocity;
    float age = 0, life = 1, rotation = 0, turn = 0;
  };
  const std::vector<Particle>& Particles() const { return particles; }

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  int SortingOrder() const override { return sortingOrder; }
  SceneObject& DrawableObject() const override { return Object(); }
  void DrawWorld(Canvas& canvas, const CameraView& view) override;

  static void Reflect(TypeBuilder<ParticleSystem>& t);

 private:
  std::vector<Particle> particles;
  Random random;
  bool seeded = false;
};

class ParticleSimulation : public System {
 public:
  explicit ParticleSimulation(World& world) : System(world, SystemOrder::Particles) {}
  void Register(ParticleSystem& system);
  void Unregister(ParticleSystem& system);
  void Animate(float dt) override;

 private:
  std::vector<ParticleSystem*> systems;
};

}  // namespace engine
