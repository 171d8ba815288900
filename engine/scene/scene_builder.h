// Builds the objects of parsed scene and template files into a staging area (the loader reads and
// parses; this turns JSON into objects, components and deferred references). Internal to the engine's
// scene module: game code goes through SceneLoader and Instantiate.
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/world.h"
#include "engine/scene/load_context.h"
#include "engine/scene/scene_template.h"
#include "engine/scene/type_registry.h"

namespace engine {

struct SceneTemplate::Data {
  std::string file;  // as shown in messages
  std::string text;
  nlohmann::json document;
};

// One file being built (a scene or a template): its text for positions, its objects for references.
struct FileScope {
  std::string file;
  const std::string* text = nullptr;
  std::vector<SceneObject*> roots;
  std::unordered_map<std::string, SceneObject*> ids;
  std::string templateRootName;  // a template's root as its own references name it
};

class SceneBuilder final : public LoadContext {
 public:
  SceneBuilder(World& world, StagedScene& out) : world(world), out(out) {}

  // --- LoadContext ---
  void Fail(const FieldValue& at, const std::string& reason) override;
  bool Failed() const override { return !error.empty(); }
  void DeferObject(const FieldValue& reference, std::function<void(SceneObject&)> assign) override;
  AssetStore& Assets() override;
  SceneObject& CurrentObject() override { return *currentObject; }
  Component* CurrentComponent() override { return currentComponent; }
  const std::string& FileName() const override { return scope->file; }

  const std::string& Error() const { return error; }

  // The top-level objects of a scene file (`doc` is the whole file).
  bool BuildFileRoots(FileScope& fileScope, const nlohmann::json& doc);
  // A template's object tree, hung under `parent` (null: top level).
  SceneObject* BuildTemplateRoot(const SceneTemplate& tmpl, Transform* parent, int depth);
  // References are resolved once every object of every file of the load exists.
  bool ResolveReferences();

 private:
  struct Deferred {
    FileScope* scope;
    FieldValue at;
    std::string objectPath;
    std::string field;
    std::function<void(SceneObject&)> assign;
  };
  // One entry of an instance's "set": fields of one component of the template's objects.
  struct Override {
    std::string target;  // object path below the instance's root ("" for the root)
    std::string type;
    int occurrence = 0;  // which component of that type on the object (0: the first)
    const nlohmann::json* fields = nullptr;
    FieldValue at;
    bool used = false;
  };
  // The overrides of one template instance being built; its root is known once it is created.
  struct Instance {
    FileScope* scope = nullptr;  // the including file: override errors and references live there
    std::string parentPath;      // where the instance stands in the including file, for messages
    std::string name;            // the instance's own name, given to the root as soon as it exists
    SceneObject* root = nullptr;
    std::vector<Override> overrides;
    std::string pointer;  // the instance's own place in the including file
  };

  SceneObject* BuildObject(const nlohmann::json& node, const std::string& pointer, Transform* parent, int depth);
  bool BuildContents(SceneObject& object, const nlohmann::json& node, const FieldValue& here, int depth);
  SceneObject* BuildTemplateInstance(const nlohmann::json& node, const std::string& pointer, Transform* parent,
                                     int depth);
  SceneObject* BuildObjectTopOfScope(const nlohmann::json& node, const std::string& pointer, Transform* parent,
                                     int depth);
  bool ReadObjectFields(SceneObject& object, const nlohmann::json& node, const FieldValue& here, bool instance);
  bool BuildComponent(SceneObject& object, const nlohmann::json& node, const FieldValue& here, int occurrence);
  bool ReadComponentField(Component& component, const TypeInfo& info, const std::string& key,
                          const nlohmann::json& value, const FieldValue& at);
  bool ReadOverrides(Instance& instance, const nlohmann::json& set, const FieldValue& at);
  bool ApplyOverrides(SceneObject& object, Component& component, const TypeInfo& info, int occurrence,
                      std::vector<std::string>& given);
  void FailMissingRequired(SceneObject& object, const FieldValue& here, const std::string& name,
                           const std::string& type);
  bool CheckOverridesUsed(const Instance& instance, const std::string& templateName);
  void FailAt(const FileScope* s, const std::string& pointer, const std::string& object, const std::string& fld,
              const std::string& reason);
  // Finds `ref` in `s`; on failure returns null with the reason.
  static SceneObject* Resolve(FileScope& s, const std::string& ref, std::string& reason);

  World& world;
  StagedScene& out;
  FileScope* scope = nullptr;
  std::vector<Deferred> deferred;
  std::vector<std::unique_ptr<FileScope>> scopes;
  std::vector<Instance*> instances;  // innermost last
  std::string error;
  std::string objectPath;
  std::string field;
  SceneObject* currentObject = nullptr;
  Component* currentComponent = nullptr;
  int templateDepth = 0;
};

}  // namespace engine
