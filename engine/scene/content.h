// Where a run's scenes come from, set up the same way by the game, the benchmarks and the test world:
// the asset store's root, the template asset type, the scene index, and the loader handed to a world.
#pragma once

#include <memory>
#include <string>

#include "engine/scene/scene_loader.h"

namespace engine {

class World;

class Content {
 public:
  // Points the asset store at `assetsDir`, registers the template assets and reads the scene index.
  // Returns an error message, empty on success (the loader then knows no scene names but still loads
  // scene files by path).
  std::string Open(const std::string& assetsDir);
  // Hands the loader to `world`: World::LoadScene goes through it. Open first.
  void Attach(World& world) const;

  const std::string& AssetsDir() const { return assetsDir; }
  const SceneLoader& Loader() const { return *loader; }

 private:
  std::string assetsDir;
  std::unique_ptr<SceneLoader> loader;
};

}  // namespace engine
