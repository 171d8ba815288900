#include "engine/scene/assets.h"

#include <algorithm>
#include <filesystem>
#include <vector>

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
  if (auto it = cache.find(key); it != cache.end()) {
    it->second.lastUse = ++useClock;
    return it->second.asset;
  }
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
  cache.emplace(std::move(key), Entry{asset, type, ++useClock});
  if (sizers.count(type)) Trim();  // an uncounted asset cannot take the store past its cap
  return asset;
}

void AssetStore::SetByteCap(std::size_t bytes) {
  byteCap = bytes;
  Trim();
}

std::size_t AssetStore::SizeOf(const Entry& e) const {
  auto sizer = sizers.find(e.type);
  return sizer == sizers.end() ? 0 : sizer->second(e.asset.get());
}

std::size_t AssetStore::CachedBytes() const {
  std::size_t total = 0;
  for (const auto& [key, e] : cache) total += SizeOf(e);
  return total;
}

void AssetStore::Trim() {
  std::size_t total = CachedBytes();
  if (total <= byteCap) return;
  // Only the store's own reference left: no scene, component or caller holds the asset.
  std::vector<std::pair<std::uint64_t, std::string>> free;
  for (const auto& [key, e] : cache)
    if (e.asset.use_count() == 1) free.emplace_back(e.lastUse, key);
  std::sort(free.begin(), free.end());
  for (const auto& [lastUse, key] : free) {
    if (total <= byteCap) break;
    auto it = cache.find(key);
    std::size_t size = SizeOf(it->second);
    if (size == 0) continue;  // uncounted: letting it go would not bring the store under its cap
    total -= size;
    cache.erase(it);
  }
}

}  // namespace engine
