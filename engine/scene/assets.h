// The asset store: files under the assets directory, loaded once and shared. Each asset type registers
// a loader (sprites in render, clips in audio, templates in scene); a load names the file relative to
// the assets directory ("sprites/book.svg").
//
// What the store keeps is bounded: a type may register how many bytes one of its assets takes (a
// sprite: its source and the rasters drawn from it so far), and once the store holds more than its cap
// it lets go of the assets used longest ago that nothing else holds. An asset a scene uses (a
// component's field holds it) is never let go; one let go is simply loaded again when next named.
#pragma once

#include <cstddef>
#include <cstdint>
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

  // How many bytes an asset of type A takes in memory (read when the store trims, so it may grow after
  // the load, as a sprite's rasters do). A type without one counts as nothing.
  template <class A>
  void RegisterSizer(std::function<std::size_t(const A&)> sizer) {
    sizers[typeid(A)] = [sizer](const void* asset) { return sizer(*static_cast<const A*>(asset)); };
  }

  template <class A>
  std::shared_ptr<A> Load(const std::string& relative, std::string& error) {
    return std::static_pointer_cast<A>(LoadErased(typeid(A), relative, error));
  }
  // Forgets every cached asset (the next load reads the files again).
  void Clear() { cache.clear(); }

  // The most bytes of assets the store keeps when nothing else holds them (default kDefaultByteCap).
  static constexpr std::size_t kDefaultByteCap = std::size_t{64} << 20;
  void SetByteCap(std::size_t bytes);
  std::size_t ByteCap() const { return byteCap; }
  // Bytes of every cached asset, held elsewhere or not, as their types' sizers count them.
  std::size_t CachedBytes() const;
  std::size_t CachedCount() const { return cache.size(); }
  // Lets go of the least recently used assets nothing else holds until the store is within its cap
  // (called after each new asset and after each scene change, when the last scene's assets are free).
  void Trim();

 private:
  struct Entry {
    std::shared_ptr<void> asset;
    std::type_index type;
    std::uint64_t lastUse = 0;
  };
  std::shared_ptr<void> LoadErased(std::type_index type, const std::string& relative, std::string& error);
  std::size_t SizeOf(const Entry& e) const;
  std::string root;
  std::unordered_map<std::type_index, std::function<std::shared_ptr<void>(const std::string&, std::string&)>> loaders;
  std::unordered_map<std::type_index, std::function<std::size_t(const void*)>> sizers;
  std::unordered_map<std::string, Entry> cache;  // key: type name + path
  std::size_t byteCap = kDefaultByteCap;
  std::uint64_t useClock = 0;
};

}  // namespace engine
