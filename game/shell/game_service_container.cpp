/*
 * Stores services under their type_index, which lets type_info pointers serve as map keys by the
 * type they describe.
 */
#include "game/shell/game_service_container.h"

namespace Services {

void GameServiceContainer::AddService(const std::type_info* interfaceType, ServiceObject service) {
  if (!interfaceType || !service) return;
  // try_emplace leaves an existing entry alone; replacing a service takes RemoveService first.
  Container.try_emplace(std::type_index(*interfaceType), std::move(service));
}

ServiceObject GameServiceContainer::GetService(const std::type_info* interfaceType) const {
  if (!interfaceType) return nullptr;
  auto it = Container.find(std::type_index(*interfaceType));
  // An unknown type gives an empty ServiceObject, not an error.
  return it == Container.end() ? ServiceObject() : it->second;
}

void GameServiceContainer::RemoveService(const std::type_info* interfaceType) {
  if (!interfaceType) return;
  Container.erase(std::type_index(*interfaceType));
}

}  // namespace Services
