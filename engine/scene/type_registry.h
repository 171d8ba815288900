// The component registry: every component type registers itself once, by name, with its factory, its
// scene-file fields and the methods that scene bindings and animation events may call.
//
//   class Spinner : public engine::Component {
//    public:
//     float speed = 90;
//     void Reverse();
//     static void Reflect(engine::TypeBuilder<Spinner>& t) {
//       t.Field("speed", &Spinner::speed).Method("Reverse", &Spinner::Reverse);
//     }
//   };
//   PUTAWAY_REGISTER_COMPONENT(Spinner)   // in spinner.cpp
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <variant>
#include <vector>

#include "engine/core/component.h"
#include "engine/scene/field_codec.h"

namespace engine {

// The optional argument of a bound method.
using MethodArg = std::variant<std::monostate, std::int64_t, double, std::string, bool>;

struct FieldInfo {
  std::string name;
  bool required = false;
  std::function<bool(Component&, const FieldValue&, LoadContext&)> read;
};

struct MethodInfo {
  std::string name;
  enum class Arg { None, Int, Float, Text, Bool } arg = Arg::None;
  std::function<void(Component&, const MethodArg&)> call;
};

struct TypeInfo {
  std::string name;
  std::type_index type = typeid(void);
  std::function<std::unique_ptr<Component>()> create;
  std::uint32_t hooks = 0;
  const void* typeKey = nullptr;  // TypeKeyOf<the type>
  std::vector<FieldInfo> fields;
  std::vector<MethodInfo> methods;

  const FieldInfo* FindField(std::string_view field) const;
  const MethodInfo* FindMethod(std::string_view method) const;
};

class TypeRegistry {
 public:
  static TypeRegistry& Instance();
  void Add(TypeInfo info);
  const TypeInfo* Find(std::string_view name) const;
  const TypeInfo* Find(std::type_index type) const;
  // The registered name of a component's type, or its C++ name when it never registered.
  std::string NameOf(const Component& component) const;
  std::vector<std::string> Names() const;
  // Every type by name, one a line: "Name: field, field (required), ...; methods M, N".
  std::string Describe() const;

 private:
  std::unordered_map<std::string, std::unique_ptr<TypeInfo>> byName;
  std::unordered_map<std::type_index, const TypeInfo*> byType;
};

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info(info) {}

  template <class F, class Owner>
    requires std::is_base_of_v<Owner, T>
  TypeBuilder& Field(const char* name, F Owner::*member, bool required = false) {
    info.fields.push_back({name, required, [member](Component& c, const FieldValue& v, LoadContext& ctx) {
                             return FieldCodec<F>::Read(v, static_cast<T&>(c).*member, ctx);
                           }});
    return *this;
  }
  TypeBuilder& Required(const char* name, auto member) { return Field(name, member, true); }

  // A field read by custom code (for shapes no codec covers).
  TypeBuilder& CustomField(const char* name, std::function<bool(T&, const FieldValue&, LoadContext&)> read,
                           bool required = false) {
    info.fields.push_back({name, required, [read](Component& c, const FieldValue& v, LoadContext& ctx) {
                             return read(static_cast<T&>(c), v, ctx);
                           }});
    return *this;
  }

  template <class Owner>
    requires std::is_base_of_v<Owner, T>
  TypeBuilder& Method(const char* name, void (Owner::*fn)()) {
    info.methods.push_back({name, MethodInfo::Arg::None,
                            [fn](Component& c, const MethodArg&) { (static_cast<T&>(c).*fn)(); }});
    return *this;
  }
  template <class Owner>
    requires std::is_base_of_v<Owner, T>
  TypeBuilder& Method(const char* name, void (Owner::*fn)(int)) {
    info.methods.push_back({name, MethodInfo::Arg::Int, [fn](Component& c, const MethodArg& a) {
                              auto* v = std::get_if<std::int64_t>(&a);
                              (static_cast<T&>(c).*fn)(v ? static_cast<int>(*v) : 0);
                            }});
    return *this;
  }
  template <class Owner>
    requires std::is_base_of_v<Owner, T>
  TypeBuilder& Method(const char* name, void (Owner::*fn)(float)) {
    info.methods.push_back({name, MethodInfo::Arg::Float, [fn](Component& c, const MethodArg& a) {
                              float f = 0;
                              if (auto* d = std::get_if<double>(&a)) f = static_cast<float>(*d);
                              if (auto* i = std::get_if<std::int64_t>(&a)) f = static_cast<float>(*i);
                              (static_cast<T&>(c).*fn)(f);
                            }});
    return *this;
  }
  template <class Owner>
    requires std::is_base_of_v<Owner, T>
  TypeBuilder& Method(const char* name, void (Owner::*fn)(bool)) {
    info.methods.push_back({name, MethodInfo::Arg::Bool, [fn](Component& c, const MethodArg& a) {
                              auto* v = std::get_if<bool>(&a);
                              (static_cast<T&>(c).*fn)(v ? *v : false);
                            }});
    return *this;
  }
  template <class Owner>
    requires std::is_base_of_v<Owner, T>
  TypeBuilder& Method(const char* name, void (Owner::*fn)(const std::string&)) {
    info.methods.push_back({name, MethodInfo::Arg::Text, [fn](Component& c, const MethodArg& a) {
                              auto* v = std::get_if<std::string>(&a);
                              (static_cast<T&>(c).*fn)(v ? *v : std::string());
                            }});
    return *this;
  }

  // Takes over the fields and methods of a registered base type.
  template <class Base>
    requires std::is_base_of_v<Base, T>
  TypeBuilder& Inherit() {
    TypeInfo base;
    TypeBuilder<Base> b(base);
    Base::Reflect(b);
    for (auto& f : base.fields) info.fields.push_back(f);
    for (auto& m : base.methods) info.methods.push_back(m);
    return *this;
  }

 private:
  TypeInfo& info;
};

namespace detail {
template <class T>
struct ComponentRegistrar {
  explicit ComponentRegistrar(const char* name) {
    TypeInfo info;
    info.name = name;
    info.type = typeid(T);
    info.hooks = HookMaskOf<T>();
    info.typeKey = TypeKeyOf<T>();
    info.create = [] { return std::unique_ptr<Component>(new T()); };
    TypeBuilder<T> builder(info);
    T::Reflect(builder);
    TypeRegistry::Instance().Add(std::move(info));
  }
};
}  // namespace detail

}  // namespace engine

// In the component's .cpp, at namespace scope. NAME is the type's name in scene files.
#define PUTAWAY_REGISTRAR_CONCAT2(a, b) a##b
#define PUTAWAY_REGISTRAR_CONCAT(a, b) PUTAWAY_REGISTRAR_CONCAT2(a, b)
#define PUTAWAY_REGISTER_COMPONENT_AS(Type, NAME)                                                      \
  static const ::engine::detail::ComponentRegistrar<Type> PUTAWAY_REGISTRAR_CONCAT(putaway_registrar_, \
                                                                                   __COUNTER__){NAME};
#define PUTAWAY_REGISTER_COMPONENT(Type) PUTAWAY_REGISTER_COMPONENT_AS(Type, #Type)
