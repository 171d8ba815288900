// Bindings: calls authored in a scene file. A binding names an object, a component type on it and a
// method that type registered (TypeBuilder::Method), with an optional fixed argument:
//
//   "onClick": [{"target": "Canvas/Popup", "component": "EntryController", "method": "OnAgreeClicked"},
//               {"target": "#stars", "component": "RateUs", "method": "OnClickStar", "arg": 2}]
//
// A SceneEvent holds the bindings of one field together with listeners added by code; raising it calls
// the bindings in file order, then the code listeners in the order they were added. An event that
// passes a value (SceneEvent<bool> of a toggle, SceneEvent<std::string> of a link) hands it to a bound
// method that takes that kind of argument, unless the binding fixes its own "arg".
//
// Everything is checked at load: an unknown type, a method the type did not register, an argument of
// the wrong kind, a target object that does not exist or lacks the component are scene-file errors.
#pragma once

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/handle.h"
#include "engine/scene/type_registry.h"

namespace engine {

namespace detail {
struct BindingReader;
}

class Binding {
 public:
  Binding() = default;
  // A binding made by code; asserts that the component's type registered `method`.
  static Binding To(Component& component, std::string_view method, MethodArg arg = {});

  // Calls the method; `eventArg` is used when the method takes an argument and the binding fixes none.
  // A target that has been destroyed is skipped.
  void Invoke(const MethodArg& eventArg = {}) const;

  bool IsValid() const { return target.IsValid() && static_cast<bool>(method.call); }
  const std::string& MethodName() const { return method.name; }
  Component* Target() const { return target.Get(); }
  const MethodArg& Argument() const { return arg; }

 private:
  friend struct detail::BindingReader;
  Ref<Component> target;
  MethodInfo method;
  MethodArg arg;
};

namespace detail {
template <class T>
constexpr MethodInfo::Arg ArgKindOf() {
  using U = std::remove_cvref_t<T>;
  if constexpr (std::is_same_v<U, bool>) return MethodInfo::Arg::Bool;
  else if constexpr (std::is_integral_v<U>) return MethodInfo::Arg::Int;
  else if constexpr (std::is_floating_point_v<U>) return MethodInfo::Arg::Float;
  else if constexpr (std::is_same_v<U, std::string>) return MethodInfo::Arg::Text;
  else static_assert(sizeof(T) == 0, "scene events pass nothing, or one bool, integer, float or text");
}
template <class T>
MethodArg ToMethodArg(const T& value) {
  using U = std::remove_cvref_t<T>;
  if constexpr (std::is_same_v<U, bool>) return value;
  else if constexpr (std::is_integral_v<U>) return static_cast<std::int64_t>(value);
  else if constexpr (std::is_floating_point_v<U>) return static_cast<double>(value);
  else return std::string(value);
}

// Reads one binding or a list of them; `eventArg` is the kind of value the event passes.
struct BindingReader {
  static bool Read(const FieldValue& v, std::vector<Binding>& out, MethodInfo::Arg eventArg, LoadContext& ctx);
  static bool ReadOne(const FieldValue& v, Binding& out, MethodInfo::Arg eventArg, LoadContext& ctx);
};
}  // namespace detail

// Args: nothing, or one bool / integer / float / std::string.
template <class... Args>
class SceneEvent {
  static_assert(sizeof...(Args) <= 1, "scene events pass at most one value");

 public:
  using ListenerId = typename Event<Args...>::ListenerId;

  static constexpr MethodInfo::Arg PassedArg() {
    if constexpr (sizeof...(Args) == 0) return MethodInfo::Arg::None;
    else return detail::ArgKindOf<Args...>();
  }

  ListenerId AddListener(std::function<void(Args...)> fn) { return listeners.AddListener(std::move(fn)); }
  void RemoveListener(ListenerId id) { listeners.RemoveListener(id); }
  // Removes the listeners added by code; the scene's bindings stay.
  void RemoveAllListeners() { listeners.RemoveAllListeners(); }
  void AddBinding(Binding binding) { bindings.push_back(std::move(binding)); }
  const std::vector<Binding>& Bindings() const { return bindings; }
  std::vector<Binding>& MutableBindings() { return bindings; }
  int ListenerCount() const { return listeners.ListenerCount() + static_cast<int>(bindings.size()); }

  void Invoke(Args... args) {
    MethodArg passed;
    if constexpr (sizeof...(Args) == 1) passed = (detail::ToMethodArg(args), ...);
    // A binding may start a scene change or clear the list; walk a copy.
    std::vector<Binding> now = bindings;
    for (const Binding& b : now) b.Invoke(passed);
    listeners.Invoke(args...);
  }

 private:
  std::vector<Binding> bindings;
  Event<Args...> listeners;
};

template <class... Args>
struct FieldCodec<SceneEvent<Args...>> {
  static bool Read(const FieldValue& v, SceneEvent<Args...>& out, LoadContext& ctx) {
    return detail::BindingReader::Read(v, out.MutableBindings(), SceneEvent<Args...>::PassedArg(), ctx);
  }
};

}  // namespace engine
