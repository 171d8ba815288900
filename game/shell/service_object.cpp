#include "game/shell/service_object.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/log.h"

#if !defined(__GLIBCXX__)
#error "ConvertService uses the C++ runtime's own base-class search; port it to this standard library"
#endif

namespace Services::detail {

// The run-time type information already knows every class's public bases: the same search that
// matches a thrown object to a catch clause answers "is a `made` a `target`?" and adjusts the pointer,
// here without throwing anything.
void* ConvertService(void* object, const std::type_info& made, const std::type_info& target) {
  void* adjusted = object;
  if (target.__do_catch(&made, &adjusted, 1)) return adjusted;
  return nullptr;
}

namespace {
std::string Readable(const std::type_info& type) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  return status == 0 && name ? name.get() : type.name();
}
}  // namespace

void ReportInvalidConversion(const std::type_info& made, const std::type_info& target) {
  engine::Log::Error("service registry: the service stored under '" + Readable(target) + "' is a '" + Readable(made) +
                     "', which is not a '" + Readable(target) + "'; it was registered under the wrong type");
}

}  // namespace Services::detail
