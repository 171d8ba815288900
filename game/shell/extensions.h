// Small checks on engine references.
#pragma once

#include <optional>
#include <string>

#include "engine/core/handle.h"
#include "engine/core/log.h"

// A required engine object was null or already destroyed.
struct ArgumentNullError {
  std::string paramName;
  std::string Message() const { return "argument '" + paramName + "' is null or destroyed"; }
};

// A destroyed target counts as null: the handle reads as invalid once its target is gone. The failure
// comes back to the caller (and goes to the log as an error) instead of unwinding through the frame:
//   if (ThrowIfNull(target, "target")) return;
template <class T>
[[nodiscard]] std::optional<ArgumentNullError> ThrowIfNull(const engine::Ref<T>& o, const std::string& paramName = "o") {
  if (o.IsValid()) return std::nullopt;
  ArgumentNullError failure{paramName};
  engine::Log::Error(failure.Message());
  return failure;
}
