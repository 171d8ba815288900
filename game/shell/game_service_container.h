// The service registry's store: one service per exact type. Look-ups name the concrete class a
// service was registered under; a base class or interface of it finds nothing. The first
// registration of a type stays: a second one is ignored, so a scene that runs its set-up twice
// cannot swap a live service for a fresh one under the feet of the components that hold it.
#pragma once

#include <memory>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

#include "game/shell/service_object.h"

namespace Services {

// The platform's general service-provider interface: the untyped look-up.
class IServiceProvider {
 public:
  virtual ~IServiceProvider() = default;
  virtual ServiceObject GetService(const std::type_info* interfaceType) const = 0;
};

class GameServiceContainer : public IServiceProvider {
 public:
  GameServiceContainer() = default;
  // The container is part of its registry for the whole run; it is never copied or replaced.
  GameServiceContainer(const GameServiceContainer&) = delete;
  GameServiceContainer& operator=(const GameServiceContainer&) = delete;

  template <class T>
  void AddService(std::shared_ptr<T> provider) {
    if (!provider) return;
    AddService(&typeid(T), ServiceObject(std::move(provider)));
  }
  void AddService(const std::type_info* interfaceType, ServiceObject service);

  // Null when `T` was never added; also null, with an error line, when the object stored under `T` is
  // not a `T` (only the untyped AddService can store one).
  template <class T>
  T* GetService() const {
    return GetService(&typeid(T)).template As<T>();
  }
  ServiceObject GetService(const std::type_info* interfaceType) const override;

  template <class T>
  void RemoveService() {
    RemoveService(&typeid(T));
  }
  void RemoveService(const std::type_info* interfaceType);

 private:
  std::unordered_map<std::type_index, ServiceObject> Container;
};

}  // namespace Services
