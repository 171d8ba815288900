// What a component's field reader sees while a scene file is read: the place for errors, deferred
// references (resolved once the whole file is built, so a field may name an object further down) and
// the asset store.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <typeindex>

#include "engine/scene/field_value.h"

namespace engine {

class SceneObject;
class Component;
class AssetStore;

class LoadContext {
 public:
  virtual ~LoadContext() = default;

  // Records the first error of the load; later ones are dropped (one clear message per failed load).
  virtual void Fail(const FieldValue& at, const std::string& reason) = 0;
  virtual bool Failed() const = 0;

  // Resolves `reference` (an object path or "#id") after the whole file is built and calls `assign` with
  // the object, or records an error.
  virtual void DeferObject(const FieldValue& reference, std::function<void(SceneObject&)> assign) = 0;

  virtual AssetStore& Assets() = 0;
  virtual SceneObject& CurrentObject() = 0;
  virtual Component* CurrentComponent() = 0;
  virtual const std::string& FileName() const = 0;
};

}  // namespace engine
