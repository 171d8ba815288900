#include "engine/scene/content.h"

#include <cassert>

#include "engine/scene/assets.h"

namespace engine {

std::string Content::Open(const std::string& dir) {
  assetsDir = dir;
  AssetStore::Instance().SetRoot(dir);
  RegisterTemplateAssets();
  loader = std::make_unique<SceneLoader>(dir);
  return loader->LoadIndex();
}

void Content::Attach(World& world) const {
  assert(loader && "Content::Attach before Content::Open: open the assets first");
  loader->Attach(world);
  // The last scene's assets are free once the new one is in: the store may let go of them now.
  world.sceneLoaded.AddListener([](const std::string&) { AssetStore::Instance().Trim(); });
}

}  // namespace engine
