// Template objects: a stored object tree (assets/templates/*.json) cloned at run time. References inside
// a template name objects of the same template and are remapped to the clone.
#pragma once

#include <memory>
#include <string>

namespace engine {

class World;
class SceneObject;
class Transform;

class SceneTemplate {
 public:
  struct Data;
  explicit SceneTemplate(std::shared_ptr<const Data> data) : data(std::move(data)) {}
  const Data& Get() const { return *data; }
  const std::string& FileName() const;

 private:
  std::shared_ptr<const Data> data;
};

// Clones `tmpl` under `parent` (null: top level), active as authored, with its creation hooks run.
// Returns null and logs the template's error when it cannot be built.
SceneObject* Instantiate(World& world, const SceneTemplate& tmpl, Transform* parent = nullptr,
                         std::string* error = nullptr);

}  // namespace engine
