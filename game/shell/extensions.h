// Small checks on engine references.
#pragma once

#include <stdexcept>
#include <string>

#include "engine/core/handle.h"

// A required engine object was null or already destroyed.
class ArgumentNullError : public std::invalid_argument {
 public:
  explicit ArgumentNullError(const std::string& paramName)
      : std::invalid_argument("argument '" + paramName + "' is null or destroyed"), paramName(paramName) {}
  const std::string paramName;
};

// A destroyed target counts as null: the handle reads as invalid once its target is gone.
template <class T>
void ThrowIfNull(const engine::Ref<T>& o, const std::string& paramName = "o") {
  if (!o.IsValid()) throw ArgumentNullError(paramName);
}
