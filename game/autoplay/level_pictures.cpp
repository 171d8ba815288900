/*
 * Hashes the files a level is drawn from, and renders two still pictures of the world in whatever
 * state it is passed. The two functions do not call each other: the caller hands the fingerprint
 * over as text, and drawing files it under the level number in pictures.json. Drawing leaves the
 * hidden objects hidden and the render system at the last picture's screen size.
 */
#include "game/autoplay/level_pictures.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/world.h"
#include "engine/platform/platform.h"
#include "engine/render/render_system.h"
#include "engine/render/render_target.h"
#include "outside/services.h"

namespace autoplay {

namespace {

void Fnv(std::uint64_t& h, const std::string& bytes) {
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 1099511628211ull;
  }
}

bool ReadAll(const std::filesystem::path& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return true;
}

}  // namespace

std::string LevelFingerprint(const std::string& assetsDir, int level) {
  std::uint64_t h = 1469598103934665603ull;
  std::string text;
  if (!ReadAll(std::filesystem::path(assetsDir) / "scenes" / "index.json", text)) return {};
  // With exceptions turned off, malformed JSON gives a discarded value, which fails the is_object
  // test and so returns an empty fingerprint.
  auto index = nlohmann::json::parse(text, nullptr, false);
  if (!index.is_object() || !index.contains("scenes") || !index["scenes"].is_object()) return {};
  auto entry = index["scenes"].find(std::to_string(level));
  if (entry == index["scenes"].end() || !entry->is_string()) return {};
  if (!ReadAll(std::filesystem::path(assetsDir) / "scenes" / entry->get<std::string>(), text)) return {};
  Fnv(h, text);
  std::filesystem::path art = std::filesystem::path(assetsDir) / "sprites" / "levels" / std::to_string(level);
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  // A level without an art folder is still valid: its fingerprint then rests on the scene file
  // alone.
  if (std::filesystem::is_directory(art, ec))
    for (auto& e : std::filesystem::recursive_directory_iterator(art, ec))
      // The pictures themselves (a level's own hint.png) are what is drawn, not what it is drawn from.
      if (e.is_regular_file() && e.path().filename().string().rfind("hint", 0) != 0 &&
          e.path().filename().string().rfind("thumb", 0) != 0)
        files.push_back(e.path());
  // Directory iteration order is unspecified and the hash depends on order, so without the sort
  // equal files could give different fingerprints.
  std::sort(files.begin(), files.end());
  for (auto& f : files) {
    // Hashing the path makes a rename count as a change; taking it relative to the art folder,
    // with forward slashes, keeps the assets' location out of the result.
    Fnv(h, std::filesystem::relative(f, art).generic_string());
    if (ReadAll(f, text)) Fnv(h, text);
  }
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
  return hex;
}

std::string DrawLevelPictures(engine::World& world, int level, const std::string& fingerprint, const std::string& dir) {
  for (engine::Transform* root : world.Roots()) {
    const std::string& name = root->Object().Name();
    if (name == "HUD" || name == "Curtain") root->Object().SetActive(false);
  }
  if (auto* services = outside::Services::Find(world)) services->Screen().RemoveBanner();
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  auto& render = world.GetSystem<engine::RenderSystem>();
  struct Size {
    const char* prefix;
    int w, h;
  };
  for (Size s : {Size{"thumb_", ThumbWidth, ThumbHeight}, Size{"hint_", HintWidth, HintHeight}}) {
    std::string error;
    auto target = engine::CreateOffscreenTarget(s.w, s.h, error);
    if (!target) return error;
    // Both shapes are 16:9, so the level camera shows the same play area in each.
    render.SetScreenSize({static_cast<float>(s.w), static_cast<float>(s.h)});
    render.SetTarget(target.get());
    render.Draw();
    // Detach before the target is destroyed at the end of this pass, or on the early return below.
    render.SetTarget(nullptr);
    std::string path = dir + "/" + s.prefix + std::to_string(level) + ".png";
    if (std::string e = target->SavePng(path); !e.empty()) return e;
  }
  std::string stampPath = dir + "/pictures.json";
  nlohmann::json stamps = nlohmann::json::object();
  std::string text;
  // Start from the stamps already on disk so that other levels keep theirs; a missing file starts
  // an empty object.
  if (ReadAll(stampPath, text)) {
    stamps = nlohmann::json::parse(text, nullptr, false);
    if (!stamps.is_object()) return "'" + stampPath + "' is not a JSON object; remove it and make every level's pictures again";
  }
  // Reached only once both pictures are saved, so a failed draw leaves the old stamp in place.
  stamps[std::to_string(level)] = fingerprint;
  std::ofstream out(stampPath, std::ios::binary | std::ios::trunc);
  out << stamps.dump(1) << "\n";
  if (!out) return "cannot write '" + stampPath + "'";
  return {};
}

}  // namespace autoplay
