// What the automatic player can see of the running game, read off the world between frames: objects by
// name, where a world point or an interface widget lies on the screen, what a press at a screen point
// would pick, and the full-screen ad over the game. Nothing here changes the game: the player acts only
// by pointer events (pointer_driver.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/physics/physics_world.h"

namespace engine {
class Button;
class Collider2D;
class SceneObject;
class World;
}  // namespace engine

namespace autoplay {

// Active objects with this name, in hierarchy order.
std::vector<engine::SceneObject*> FindAllNamed(const engine::World& world, std::string_view name);

// Where the main camera shows a world point, in screen pixels (top left origin); none without a camera.
std::optional<engine::Vec2> WorldToScreen(const engine::World& world, engine::Vec3 point);
engine::Vec2 ScreenSize(const engine::World& world);

// The centre of a button on the screen when it can be pressed now: active, interactable, with a
// rectangle inside the screen.
std::optional<engine::Vec2> PressableButton(const engine::World& world, const engine::Button* button);
// The first pressable button on an active object named `name` (the button may sit on it or below it).
std::optional<engine::Vec2> PressableButtonNamed(const engine::World& world, std::string_view name,
                                                 const engine::SceneObject* under = nullptr);

// How the level picks an object at a press: a single-result circle query, or the topmost drawn
// collider among all that contain the point.
struct PickRule {
  bool point = false;    // a point query (the bookshelf), else a circle of `radius`
  bool topmost = false;
  float radius = 0;
  std::uint32_t layerMask = engine::kDefaultLayerMask;
};
// The collider a press at a world point would pick under `rule` (null: nothing).
engine::Collider2D* WouldPick(const engine::World& world, engine::Vec2 point, const PickRule& rule);
// A world point inside `collider` where a press picks it, preferring the centre; none when other
// objects cover all of it.
std::optional<engine::Vec2> PressPointOn(const engine::World& world, const engine::Collider2D& collider,
                                         const PickRule& rule);

// The full-screen ad over the game, when there is one.
struct CoveringAd {
  std::string title;
  bool closeVisible = false;
  engine::Vec2 closePoint;
};
std::optional<CoveringAd> FullScreenAd(const engine::World& world);

}  // namespace autoplay
