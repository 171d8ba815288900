/*
 * Holds the table of component types, looked up by scene-file name or by C++ type. Registrars fill
 * it through Add, and scene building and dumping then query it. The name map owns each TypeInfo,
 * while the type map only points to the same object.
 */
#include "engine/scene/type_registry.h"

#include <algorithm>

#include "engine/core/log.h"

namespace engine {

// Inherit() appends the base type's entries where it is called, so a type must call it before its
// own Field() calls for the redefinition to win. With "speed" at 0 from the base and at 3 from the
// type, entry 3 is returned.
const FieldInfo* TypeInfo::FindField(std::string_view field) const {
  // Later entries win, so a type may redefine a field it inherited.
  for (auto it = fields.rbegin(); it != fields.rend(); ++it)
    if (it->name == field) return &*it;
  return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view method) const {
  for (auto it = methods.rbegin(); it != methods.rend(); ++it)
    if (it->name == method) return &*it;
  return nullptr;
}

// Created on first use, because registrars are static objects in other source files and may run in
// any order during start-up.
TypeRegistry& TypeRegistry::Instance() {
  static TypeRegistry registry;
  return registry;
}

void TypeRegistry::Add(TypeInfo info) {
  PUTAWAY_ASSERT(!byName.count(info.name), "a component type name is registered twice");
  auto owned = std::make_unique<TypeInfo>(std::move(info));
  // The TypeInfo sits on the heap, so this pointer stays valid when ownership moves into byName
  // and when that map rehashes.
  byType[owned->type] = owned.get();
  std::string name = owned->name;
  byName.emplace(std::move(name), std::move(owned));
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
  auto it = byName.find(std::string(name));
  return it == byName.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
  auto it = byType.find(type);
  return it == byType.end() ? nullptr : it->second;
}

std::string TypeRegistry::NameOf(const Component& component) const {
  // typeid on a polymorphic reference gives the dynamic type, so the derived component is looked
  // up, not Component.
  if (const TypeInfo* info = Find(typeid(component))) return info->name;
  return typeid(component).name();
}

std::vector<std::string> TypeRegistry::Names() const {
  std::vector<std::string> names;
  for (auto& [name, info] : byName) names.push_back(name);
  return names;
}

std::string TypeRegistry::Describe() const {
  std::vector<std::string> names = Names();
  // The hash map has no fixed order; sorting keeps the listing stable.
  std::sort(names.begin(), names.end());
  std::string out;
  for (const std::string& name : names) {
    const TypeInfo& info = *byName.at(name);
    out += name + ":";
    if (info.fields.empty()) out += " (no fields)";
    // The Spinner of the header's example comes out as "Spinner: speed; methods Reverse".
    for (std::size_t i = 0; i < info.fields.size(); ++i)
      out += (i ? ", " : " ") + info.fields[i].name + (info.fields[i].required ? " (required)" : "");
    for (std::size_t i = 0; i < info.methods.size(); ++i)
      out += (i ? ", " : "; methods ") + info.methods[i].name;
    out += "\n";
  }
  return out;
}

}  // namespace engine
