// Scene files: JSON trees of objects and their components (docs/scene-format.md). A load reads and
// builds the whole file before anything enters the world, so a bad file leaves no partial scene: the
// caller gets one message with the file, line and column, the object path and the field.
#pragma once

#include <map>
#include <string>

#include "engine/core/world.h"

namespace engine {

constexpr std::size_t kMaxSceneFileBytes = 8u << 20;  // larger files are refused before parsing
constexpr int kMaxObjectDepth = 64;                    // object nesting beyond this is an error

// Where the time of one build went, in seconds (the benchmarks report it step by step).
struct SceneLoadSteps {
  double read = 0;     // the file from disk
  double parse = 0;    // the JSON text
  double build = 0;    // objects, components, fields and the assets they name (sprites are rasterised here)
  double resolve = 0;  // references between objects
};

class SceneLoader {
 public:
  // `assetsDir` holds scenes/index.json, which maps the names the game uses to files.
  explicit SceneLoader(std::string assetsDir);

  // Reads the scene index; returns an error message, empty on success.
  std::string LoadIndex();
  bool HasScene(const std::string& name) const { return index.count(name) != 0; }
  std::string FileOf(const std::string& name) const;  // full path; empty when unknown
  const std::map<std::string, std::string>& Index() const { return index; }

  // Builds the scene called `name` (an index name, or a path to a .json file).
  std::string Build(World& world, const std::string& name, StagedScene& out) const;
  std::string BuildFile(World& world, const std::string& path, StagedScene& out,
                        SceneLoadSteps* steps = nullptr) const;

  // Hands this loader to the world (World::LoadScene goes through it).
  void Attach(World& world) const;

 private:
  std::string assetsDir;
  std::map<std::string, std::string> index;
};

// Registers the template asset type with the asset store (done once at start-up).
void RegisterTemplateAssets();

}  // namespace engine
