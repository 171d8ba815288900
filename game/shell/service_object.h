// A registered service as the untyped side of the registry sees it: shared ownership of a plain
// object together with the type it was made as. The type lets the typed look-up hand the object back
// as that type or as one of its public bases, and refuse anything else, without the services having
// to share a common base class.
#pragma once

#include <cstddef>
#include <memory>
#include <typeinfo>
#include <type_traits>

namespace Services {

namespace detail {
// `object`, made as `made`, adjusted to its unambiguous public base `target` (or `made` itself); null
// when it is no such thing.
void* ConvertService(void* object, const std::type_info& made, const std::type_info& target);
// The invalid-conversion failure: logged as an error naming both types.
void ReportInvalidConversion(const std::type_info& made, const std::type_info& target);
}  // namespace detail

class ServiceObject {
 public:
  ServiceObject() = default;
  ServiceObject(std::nullptr_t) {}  // NOLINT: null converts implicitly, as for pointers
  template <class T>
    requires(!std::is_void_v<T>)
  ServiceObject(std::shared_ptr<T> service)  // NOLINT: any shared service converts implicitly
      : object(std::const_pointer_cast<std::remove_const_t<T>>(std::move(service))),
        type(object ? &typeid(std::remove_const_t<T>) : nullptr) {}

  explicit operator bool() const { return object != nullptr; }
  // The type the object was registered as made; null for an empty object.
  const std::type_info* Type() const { return type; }
  const void* Address() const { return object.get(); }

  // The object as a T (its own type or a public base of it); null when empty. An object that is not a
  // T is the invalid-conversion failure: null, and an error line naming both types.
  template <class T>
  T* As() const {
    if (!object) return nullptr;
    if (*type == typeid(T)) return static_cast<T*>(object.get());
    if (void* converted = detail::ConvertService(object.get(), *type, typeid(T))) return static_cast<T*>(converted);
    detail::ReportInvalidConversion(*type, typeid(T));
    return nullptr;
  }

  friend bool operator==(const ServiceObject& a, const ServiceObject& b) { return a.object == b.object; }

 private:
  std::shared_ptr<void> object;
  const std::type_info* type = nullptr;
};

}  // namespace Services
