// The level pictures made from the solved level: the level-select thumbnail (thumb_N.png, 320 x 180)
// and the hint picture (hint_N.png, 960 x 540), drawn offscreen from the world as the automatic player
// left it at the win, without the HUD, the curtain and the ad banner. Each set is stamped with a
// fingerprint of what it was drawn from (the level's scene file and its art folder), kept in
// pictures.json beside them, so a test can tell when a level changed and its pictures were not remade.
#pragma once

#include <cstdint>
#include <string>

namespace engine {
class World;
}

namespace autoplay {

constexpr int ThumbWidth = 320, ThumbHeight = 180;
constexpr int HintWidth = 960, HintHeight = 540;

// A stable 64-bit fingerprint (FNV-1a) of the level's scene file (scene N of scenes/index.json) and
// every file under sprites/levels/N/ but its hint and thumbnail pictures, as 16 hex digits; empty when the level has no readable scene.
std::string LevelFingerprint(const std::string& assetsDir, int level);

// Draws the world's pictures into `dir` and records the fingerprint in dir/pictures.json. Returns an
// error message, empty on success. Hides the HUD, the curtain and the banner for good: call it last.
std::string DrawLevelPictures(engine::World& world, int level, const std::string& fingerprint, const std::string& dir);

}  // namespace autoplay
