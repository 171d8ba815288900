// The levels' thumbnails and hint pictures are drawn from the solved levels by tools/level_pictures,
// which stamps each set with the level's fingerprint. A level whose scene or art changed since then
// has stale pictures: the level select and the hint panel would show the old room.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "game/autoplay/level_pictures.h"
#include "support/temp_dir.h"

namespace {

using test_support::ReadFile;

TEST(LevelPictures, EveryLevelsPicturesWereMadeFromItsCurrentSceneAndArt) {
  const std::string assets = PUTAWAY_DEFAULT_ASSETS;
  auto index = nlohmann::json::parse(ReadFile(assets + "/scenes/index.json"));
  std::string stampText = ReadFile(assets + "/sprites/levels/pictures.json");
  nlohmann::json stamps = stampText.empty() ? nlohmann::json::object() : nlohmann::json::parse(stampText);
  for (int level = 1; level <= 7; ++level) {
    std::string n = std::to_string(level);
    if (!index["scenes"].contains(n)) continue;  // not built yet
    SCOPED_TRACE("level " + n);
    ASSERT_TRUE(stamps.contains(n)) << "no pictures made by the tool: run tools/level_pictures";
    EXPECT_EQ(stamps[n].get<std::string>(), autoplay::LevelFingerprint(assets, level))
        << "the level changed since its pictures were made: run tools/level_pictures";
    EXPECT_TRUE(std::filesystem::exists(assets + "/sprites/levels/thumb_" + n + ".png"));
  }
}

// The fingerprint follows the scene file and the art folder, and nothing else.
TEST(LevelPictures, FingerprintChangesWithTheSceneAndTheArtOnly) {
  namespace fs = std::filesystem;
  fs::path root = fs::temp_directory_path() / ("putaway-fingerprint-" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "scenes");
  fs::create_directories(root / "sprites/levels/3");
  std::ofstream(root / "scenes/index.json") << R"({"scenes": {"3": "3.json"}})";
  std::ofstream(root / "scenes/3.json") << R"({"objects": []})";
  std::ofstream(root / "sprites/levels/3/cup.svg") << "<svg/>";
  std::string first = autoplay::LevelFingerprint(root.string(), 3);
  EXPECT_EQ(first.size(), 16u);
  std::ofstream(root / "sprites/levels/3/hint.png") << "picture";  // the pictures themselves do not count
  EXPECT_EQ(autoplay::LevelFingerprint(root.string(), 3), first);
  std::ofstream(root / "sprites/levels/3/cup.svg") << "<svg width='2'/>";
  std::string art = autoplay::LevelFingerprint(root.string(), 3);
  EXPECT_NE(art, first);
  std::ofstream(root / "scenes/3.json") << R"({"objects": [{"name": "A"}]})";
  EXPECT_NE(autoplay::LevelFingerprint(root.string(), 3), art);
  EXPECT_EQ(autoplay::LevelFingerprint(root.string(), 4), "");  // no such level
  fs::remove_all(root);
}

}  // namespace
