#include "engine/scene/assets.h"

#include <filesystem>

namespace engine {

AssetStore& AssetStore::Instance() {
  static AssetStore store;
  return store;
}

void AssetStore::SetRoot(std::string directory) {
  root = std::move(directory);
  cache.clear();
}

std::string AssetStore::FullPath(const std::string& relative) const {
  if (relative.empty()) return root;
  if (relative.front() == '/') return relative;
  return root.empty() ? relative : root + "/" + relative;
}

std::shared_ptr<void> AssetStore::LoadErased(std::type_index type, const std::string& relative,
                                             std::string& error) {
  // Assets are named inside the assets directory; a name that climbs out of it is refused.
  std::filesystem::path rel(relative);
  if (rel.is_absolute()) {
    error = "asset path '" + relative + "' must be relative to the assets directory";
    return nullptr;
  }
  for (const auto& part : rel)
    if (part == "..") {
      error = "asset path '" + relative + "' leaves the assets directory";
      return nullptr;
    }
  std::string key = std::string(type.name()) + "|" + relative;
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  auto loader = loaders.find(type);
  if (loader == loaders.end()) {
    error = "no loader for this kind of asset ('" + relative + "')";
    return nullptr;
  }
  std::string full = FullPath(relative);
  if (!std::filesystem::is_regular_file(full)) {
    error = "missing asset '" + relative + "'";
    return nullptr;
  }
  std::shared_ptr<void> asset = loader->second(full, error);
  if (!asset) {
    if (error.empty()) error = "cannot load asset '" + relative + "'";
    return nullptr;
  }
  cache.emplace(std::move(key), asset);
  return asset;
}

}  // namespace engine
