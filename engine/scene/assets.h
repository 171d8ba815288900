// The asset store: files under the assets directory, loaded once and shared. Each asset type registers
// a loader (sprites in render, clips in audio, templates in scene); a load names the file relative to
// the assets directory ("sprites/book.svg").
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>

namespace engine {

class AssetStore {
 public:
  // Loads the asset at `fullPath`; returns null and sets `error` when it cannot.
  template <class A>
  using Loader = std::function<std::shared_ptr<A>(const std::string& fullPath, std::string& error)>;

  static AssetStore& Instance();

  void SetRoot(std::string directory);
  const std::string& Root() const { return root; }
  std::string FullPath(const std::string& relative) const;

  template <class A>
  void RegisterLoader(Loader<A> loader) {
    loaders[typeid(A)] = [loader](const std::string& full, std::string& error) -> std::shared_ptr<void> {
      std::shared_ptr<const void> asset = loader(full, error);
      return std::const_pointer_cast<void>(asset);
    };
  }

  template <class A>
  std::shared_ptr<A> Load(const std::string& relative, std::string& error) {
    return std::static_pointer_cast<A>(LoadErased(typeid(A), relative, error));
  }
  // Forgets every cached asset (the next load reads the files again).
  void Clear() { cache.clear(); }

 private:
  std::shared_ptr<void> LoadErased(std::type_index type, const std::string& relative, std::string& error);
  std::string root;
  std::unordered_map<std::type_index, std::function<std::shared_ptr<void>(const std::string&, std::string&)>> loaders;
  std::unordered_map<std::string, std::shared_ptr<void>> cache;  // key: type name + path
};

}  // namespace engine
