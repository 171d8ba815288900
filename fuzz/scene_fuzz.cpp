// The scene loader over any bytes, into a world: a file either builds or is refused with one message
// naming the file; what builds is committed and runs a few frames (start-up, physics, layout), so a
// value that loads but breaks a system later is found too.
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/scene/assets.h"
#include "engine/scene/scene_loader.h"
#include "fuzz/fuzz_target.h"
#include "outside/services.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static engine::LogCapture quiet;
  static const std::string file = fuzz::ScratchFile("scene.json");
  static const engine::SceneLoader* loader = [] {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    engine::AssetStore::Instance().SetRoot(PUTAWAY_DEFAULT_ASSETS);
    engine::RegisterTemplateAssets();
    std::filesystem::create_directories(fuzz::ScratchFile("data"));
    return new engine::SceneLoader(PUTAWAY_DEFAULT_ASSETS);
  }();
  quiet.Clear();
  fuzz::WriteScratch(file, fuzz::Bytes(data, size));

  std::string error;
  auto world = std::make_unique<engine::World>();
  loader->Attach(*world);
  // The outside services every run of the game has (game components look them up).
  outside::Options services;
  services.dataDir = fuzz::ScratchFile("data");
  services.offline = true;
  if (!outside::Services::Create(*world, services, error)) std::abort();
  engine::StagedScene staged;
  error = loader->BuildFile(*world, file, staged);
  if (!error.empty()) {
    if (error.find("scene.json") == std::string::npos || error.find('\n') != std::string::npos) std::abort();
    return 0;
  }
  world->Commit(std::move(staged));
  for (int i = 0; i < 3; ++i) world->Frame(1.0f / 60.0f);
  return 0;
}
