/*
 * Reads scene and template files from disk and turns them into objects through SceneBuilder. Both
 * kinds share ReadFile and ParseJson, then build into a local StagedScene and resolve references
 * only after the objects exist. Instantiate commits its stage to the world itself, while
 * SceneLoader hands the stage back to its caller. Errors travel as strings: an empty one means
 * success. LoadIndex has to run before scenes can be found by name, but paths to .json files work
 * without it.
 */
#include "engine/scene/scene_loader.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/log.h"
#include "engine/scene/json_location.h"
#include "engine/scene/json_parse.h"
#include "engine/scene/scene_builder.h"
#include "engine/scene/scene_template.h"

namespace engine {

using nlohmann::json;

// Defined here because scene_template.h only declares Data; its members become visible through
// scene_builder.h.
const std::string& SceneTemplate::FileName() const { return data->file; }

namespace {

// Callers tell failure by `error` being non-empty, so it must be empty on entry. The returned text
// can't serve as the signal, since an empty file also gives an empty string.
std::string ReadFile(const std::string& path, std::string& error) {
  std::error_code ec;
  auto size = std::filesystem::file_size(path, ec);
  if (ec) {
    error = path + ": cannot read the file (" + ec.message() + ")";
    return {};
  }
  // Checked from the file size, before any content is loaded. A file of exactly 8388608 bytes
  // still passes, and the shift by 20 turns that limit into the 8 shown in the message.
  if (size > kMaxSceneFileBytes) {
    error = path + ": the file is larger than " + std::to_string(kMaxSceneFileBytes >> 20) + " MB";
    return {};
  }
  // Binary mode keeps the bytes as stored, so parser offsets and the lines and columns derived
  // from them match the file on platforms that translate line endings.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot open the file";
    return {};
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Parses `text`; on a syntax error or a number out of range returns false with "file:line:col: reason".
bool ParseJson(const std::string& file, const std::string& text, json& out, std::string& error) {
  auto failure = ParseJsonText(text, out);
  if (!failure) return true;
  TextPosition pos = PositionOfOffset(text, failure->offset);
  error = file + ":" + std::to_string(pos.line) + ":" + std::to_string(pos.column) + ": " + failure->reason;
  return false;
}

// Keeps the text beside the parsed document in the shared data, because building a template later
// needs the text to give positions in its messages. On failure returns null with `error` set.
std::shared_ptr<const SceneTemplate> LoadTemplate(const std::string& fullPath, std::string& error) {
  std::string text = ReadFile(fullPath, error);
  if (!error.empty()) return nullptr;
  auto data = std::make_shared<SceneTemplate::Data>();
  data->file = fullPath;
  data->text = std::move(text);
  if (!ParseJson(fullPath, data->text, data->document, error)) return nullptr;
  const json& doc = data->document;
  // The order of the tests matters: `doc` is const, and operator[] on a const json must not be
  // used with a key that is absent.
  if (!doc.is_object() || !doc.contains("object") || !doc["object"].is_object()) {
    error = fullPath + ": a template file holds one object under \"object\"";
    return nullptr;
  }
  // Refuses other top-level keys, so a misspelt "format" is reported instead of being silently
  // ignored.
  for (auto it = doc.begin(); it != doc.end(); ++it)
    if (it.key() != "object" && it.key() != "format" && it.key() != "comment") {
      error = fullPath + ": unknown field '" + it.key() + "'";
      return nullptr;
    }
  return std::make_shared<const SceneTemplate>(std::move(data));
}

}  // namespace

void RegisterTemplateAssets() {
  AssetStore::Instance().RegisterLoader<const SceneTemplate>(
      [](const std::string& full, std::string& error) -> std::shared_ptr<const SceneTemplate> {
        return LoadTemplate(full, error);
      });
}

// The tree is built without a parent, and `parent` comes into play only at Commit. A template that
// fails to build or resolve is therefore dropped with `staged` and never hangs under a live
// object.
SceneObject* Instantiate(World& world, const SceneTemplate& tmpl, Transform* parent, std::string* error) {
  StagedScene staged;
  SceneBuilder builder(world, staged);
  SceneObject* root = builder.BuildTemplateRoot(tmpl, nullptr, 1);
  if (root) builder.ResolveReferences();
  // Covers both steps above: a null root and a reference that did not resolve.
  if (builder.Failed()) {
    Log::Error(builder.Error());
    if (error) *error = builder.Error();
    return nullptr;
  }
  return world.Commit(std::move(staged), parent);
}

SceneLoader::SceneLoader(std::string dir) : assetsDir(std::move(dir)) {}

std::string SceneLoader::LoadIndex() {
  std::string path = assetsDir + "/scenes/index.json";
  std::string error;
  std::string text = ReadFile(path, error);
  if (!error.empty()) return error;
  json doc;
  if (!ParseJson(path, text, doc, error)) return error;
  if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_object())
    return path + ": expected {\"scenes\": {\"name\": \"file.json\", ...}}";
  // Cleared only after the shape check, so a file that is unreadable, not JSON or without a
  // "scenes" object leaves the earlier index in place.
  index.clear();
  for (auto it = doc["scenes"].begin(); it != doc["scenes"].end(); ++it) {
    if (!it->is_string()) {
      TextPosition pos = LocateJsonPointer(text, "/scenes/" + it.key());
      return path + ":" + std::to_string(pos.line) + ":" + std::to_string(pos.column) + ": scene '" + it.key() +
             "': expected a file name";
    }
    index[it.key()] = it->get<std::string>();
  }
  return {};
}

// An index entry "menu": "menu.json" gives assetsDir + "/scenes/menu.json".
std::string SceneLoader::FileOf(const std::string& name) const {
  auto it = index.find(name);
  if (it == index.end()) return {};
  return assetsDir + "/scenes/" + it->second;
}

// The index is asked first, so an indexed name wins even if it ends in ".json". A path is used as
// given, without assetsDir in front.
std::string SceneLoader::Build(World& world, const std::string& name, StagedScene& out) const {
  std::string file = FileOf(name);
  if (file.empty()) {
    // The name must be longer than the suffix: "a.json" counts as a path, a bare ".json" does not.
    bool isPath = name.size() > 5 && name.compare(name.size() - 5, 5, ".json") == 0;
    if (!isPath) return "unknown scene '" + name + "' (not in " + assetsDir + "/scenes/index.json)";
    file = name;
  }
  return BuildFile(world, file, out);
}

std::string SceneLoader::BuildFile(World& world, const std::string& path, StagedScene& out,
                                   SceneLoadSteps* steps) const {
  using Clock = std::chrono::steady_clock;
  // Stores the seconds since the previous call in the given member and restarts the clock, so the
  // calls must follow the order of the steps. With null `steps` it does nothing.
  auto lap = [steps, last = Clock::now()](double SceneLoadSteps::*step) mutable {
    if (!steps) return;
    Clock::time_point now = Clock::now();
    steps->*step = std::chrono::duration<double>(now - last).count();
    last = now;
  };
  std::string error;
  std::string text = ReadFile(path, error);
  if (!error.empty()) return error;
  lap(&SceneLoadSteps::read);
  json doc;
  if (!ParseJson(path, text, doc, error)) return error;
  lap(&SceneLoadSteps::parse);
  StagedScene staged;
  SceneBuilder builder(world, staged);
  // The builder keeps pointers to this scope, and the scope points to `text`, so both must live
  // until ResolveReferences has finished.
  FileScope scope;
  scope.file = path;
  scope.text = &text;
  if (builder.BuildFileRoots(scope, doc)) {
    lap(&SceneLoadSteps::build);
    builder.ResolveReferences();
    lap(&SceneLoadSteps::resolve);
  }
  if (builder.Failed()) return builder.Error();  // `staged` goes away without a hook having run
  // Reached only on success, so a failed load leaves the caller's `out` untouched.
  out = std::move(staged);
  return {};
}

// The callback captures `this`, so the loader must outlive the world's use of it and must not
// move.
void SceneLoader::Attach(World& world) const {
  world.SetSceneLoader([this](World& w, const std::string& name, StagedScene& out) { return Build(w, name, out); });
}

}  // namespace engine
