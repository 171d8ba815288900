/*
 * Loads the external addresses from the build settings file and refuses the whole file at the
 * first problem. LoadLinkSettings checks size, syntax, structure and then each address in turn,
 * and Place gives the structure and address errors their position in the text.
 */
#include "game/player/link_settings.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/platform/open_address.h"
#include "engine/scene/json_location.h"

namespace Services {

namespace {

// 1,048,576 bytes; a file of exactly this size is still read.
constexpr std::uintmax_t kMaxBuildFileBytes = 1u << 20;

std::string Place(const std::string& path, const std::string& text, const std::string& pointer) {
  engine::TextPosition pos = engine::LocateJsonPointer(text, pointer);
  std::string where = path;
  // A line of 0 means the pointer has no known position, so only the path and the pointer are
  // shown.
  if (pos.line > 0) where += ":" + std::to_string(pos.line) + ":" + std::to_string(pos.column);
  return where + ": " + pointer;
}

}  // namespace

std::string BuildSettingsPath(const std::string& assetsDirectory) {
  return (std::filesystem::path(assetsDirectory) / "config" / "build.json").string();
}

bool LoadLinkSettings(const std::string& path, LinkSettings& out, std::string& error) {
  std::error_code ec;
  auto size = std::filesystem::file_size(path, ec);
  // The comma fills error first and then yields false as the return value.
  if (ec) return error = path + ": cannot read the file (" + ec.message() + ")", false;
  if (size > kMaxBuildFileBytes) return error = path + ": the file is larger than 1 MB", false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return error = path + ": cannot open the file", false;
  std::ostringstream ss;
  ss << in.rdbuf();
  const std::string text = ss.str();

  nlohmann::json root;
  try {
    root = nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    // The parser counts bytes from 1, so one is taken off to get an offset; the test keeps a 0
    // from wrapping round to a huge number.
    engine::TextPosition pos = engine::PositionOfOffset(text, e.byte > 0 ? e.byte - 1 : 0);
    std::string what = e.what();
    // Cuts the library's prefix, which carries a position of its own, since ours is put in front.
    if (auto at = what.find("syntax error"); at != std::string::npos) what = what.substr(at);
    error = path + ":" + std::to_string(pos.line) + ":" + std::to_string(pos.column) + ": " + what;
    return false;
  }

  const auto links = root.is_object() ? root.find("links") : root.end();
  if (!root.is_object() || links == root.end() || !links->is_object())
    return error = Place(path, text, "/links") + ": expected an object with the game's addresses", false;

  // Filled here and moved to out only after every field has passed, so a failure leaves out
  // unchanged.
  LinkSettings read;
  const std::pair<const char*, std::string*> fields[] = {
      {"termsOfService", &read.termsOfService}, {"privacyPolicy", &read.privacyPolicy}, {"storePage", &read.storePage}};
  for (const auto& [name, target] : fields) {
    const std::string pointer = std::string("/links/") + name;
    auto it = links->find(name);
    // A missing name has no place in the text, so the error points at the links object instead.
    if (it == links->end()) return error = Place(path, text, "/links") + ": missing '" + name + "'", false;
    if (!it->is_string()) return error = Place(path, text, pointer) + ": expected a text", false;
    *target = it->get<std::string>();
    if (auto refusal = engine::ExternalAddressRefusal(*target))
      return error = Place(path, text, pointer) + ": " + *refusal, false;
  }
  out = std::move(read);
  return true;
}

}  // namespace Services
