// A registered service as the untyped side of the registry sees it: shared ownership of a plain
// object together with the type it was made as. The type lets the typed look-up hand the object back
// as that type or as one of its public bases, and refuse anything else with std::bad_cast, without
// the services having to share a common base class.
#pragma once

#include <cstddef>
#include <memory>
#include <typeinfo>
#include <type_traits>

namespace Services {

class ServiceObject {
 public:
  ServiceObject() = default;
  ServiceObject(std::nullptr_t) {}  // NOLINT: null converts implicitly, as for pointers
  template <class T>
    requires(!std::is_void_v<T>)
  ServiceObject(std::shared_ptr<T> service)  // NOLINT: any shared service converts implicitly
      : object(std::const_pointer_cast<std::remove_const_t<T>>(std::move(service))),
        type(object ? &typeid(std::remove_const_t<T>) : nullptr),
        rethrow(object ? &Rethrow<std::remove_const_t<T>> : nullptr) {}

  explicit operator bool() const { return object != nullptr; }
  // The type the object was registered as made; null for an empty object.
  const std::type_info* Type() const { return type; }
  const void* Address() const { return object.get(); }

  // Null when empty; the object when it is a T (its own type or a public base of it); std::bad_cast
  // otherwise.
  template <class T>
  T* As() const {
    if (!object) return nullptr;
    if (*type == typeid(T)) return static_cast<T*>(object.get());
    // A thrown pointer is caught by a handler for any unambiguous public base: the one portable way
    // to convert a pointer whose type is known only at run time.
    try {
      rethrow(object.get());
    } catch (T* converted) {
      return converted;
    } catch (...) {
    }
    throw std::bad_cast();
  }

  friend bool operator==(const ServiceObject& a, const ServiceObject& b) { return a.object == b.object; }

 private:
  template <class U>
  [[noreturn]] static void Rethrow(void* p) {
    throw static_cast<U*>(p);
  }

  std::shared_ptr<void> object;
  const std::type_info* type = nullptr;
  void (*rethrow)(void*) = nullptr;
};

}  // namespace Services
