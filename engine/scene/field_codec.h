// How a field of a component is read from a scene file, by the field's C++ type. A type that is not
// covered here gets its own FieldCodec specialisation next to it (render adds sprites, ui adds bindings).
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/scene_object.h"
#include "engine/scene/assets.h"
#include "engine/scene/load_context.h"

namespace engine {

template <class F, class Enable = void>
struct FieldCodec;  // Read(value, out, ctx) -> bool (false: an error was recorded); Expected()

// Enumerations are written by name; a type opts in with EnumNames<T>::names = {{"None", T::None}, ...}.
template <class E>
struct EnumNames;

namespace detail {
template <class T>
concept HasEnumNames = requires { EnumNames<T>::names; };
bool ReadFloats(const FieldValue& v, float* out, int minCount, int maxCount, LoadContext& ctx);
// A number that fits a float once cast: 1e39 would become infinity and reach physics and layout.
bool ReadFiniteFloat(const FieldValue& v, float& out, LoadContext& ctx);
// The integer at `v` when it lies in [lo, hi]; checked before narrowing, so 4294967296 is not 0.
bool ReadIntegerInRange(const FieldValue& v, std::int64_t lo, std::int64_t hi, std::int64_t& out, LoadContext& ctx);
}  // namespace detail

template <>
struct FieldCodec<bool> {
  static bool Read(const FieldValue& v, bool& out, LoadContext& ctx) {
    if (!v.IsBool()) return ctx.Fail(v, "expected true or false"), false;
    out = v.AsBool();
    return true;
  }
};

template <class I>
struct FieldCodec<I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>>> {
  static bool Read(const FieldValue& v, I& out, LoadContext& ctx) {
    constexpr std::int64_t lo = std::is_signed_v<I> ? static_cast<std::int64_t>(std::numeric_limits<I>::min()) : 0;
    constexpr std::int64_t hi = std::numeric_limits<I>::max() > static_cast<std::uint64_t>(INT64_MAX)
                                    ? INT64_MAX
                                    : static_cast<std::int64_t>(std::numeric_limits<I>::max());
    std::int64_t value = 0;
    if (!detail::ReadIntegerInRange(v, lo, hi, value, ctx)) return false;
    out = static_cast<I>(value);
    return true;
  }
};

template <class F>
struct FieldCodec<F, std::enable_if_t<std::is_floating_point_v<F>>> {
  static bool Read(const FieldValue& v, F& out, LoadContext& ctx) {
    if constexpr (std::is_same_v<F, float>) {
      return detail::ReadFiniteFloat(v, out, ctx);
    } else {
      if (!v.IsNumber()) return ctx.Fail(v, "expected a number"), false;
      out = static_cast<F>(v.AsNumber());
      return true;
    }
  }
};

template <>
struct FieldCodec<std::string> {
  static bool Read(const FieldValue& v, std::string& out, LoadContext& ctx) {
    if (!v.IsString()) return ctx.Fail(v, "expected a text"), false;
    out = v.AsString();
    return true;
  }
};

template <>
struct FieldCodec<Vec2> {
  static bool Read(const FieldValue& v, Vec2& out, LoadContext& ctx) {
    float f[2];
    if (!detail::ReadFloats(v, f, 2, 2, ctx)) return false;
    out = {f[0], f[1]};
    return true;
  }
};

template <>
struct FieldCodec<Vec3> {  // [x, y] or [x, y, z]
  static bool Read(const FieldValue& v, Vec3& out, LoadContext& ctx) {
    float f[3] = {0, 0, 0};
    if (!detail::ReadFloats(v, f, 2, 3, ctx)) return false;
    out = {f[0], f[1], f[2]};
    return true;
  }
};

// Colours: "#rrggbb", "#rrggbbaa", or [r, g, b] / [r, g, b, a] in 0-1.
template <>
struct FieldCodec<Color> {
  static bool Read(const FieldValue& v, Color& out, LoadContext& ctx);
};

template <class E>
  requires(std::is_enum_v<E> && detail::HasEnumNames<E>)
struct FieldCodec<E> {
  static bool Read(const FieldValue& v, E& out, LoadContext& ctx) {
    if (v.IsString()) {
      std::string s = v.AsString();
      for (const auto& [name, value] : EnumNames<E>::names)
        if (s == name) return out = value, true;
    }
    // Echo what was written: a typo is easier to see next to the names it should have been.
    std::string expected = "expected one of";
    for (const auto& [name, value] : EnumNames<E>::names) expected += std::string(" '") + name + "'";
    expected += v.IsString() ? ", not '" + v.AsString() + "'" : std::string(", not ") + KindName(v.GetKind());
    ctx.Fail(v, expected);
    return false;
  }
};

template <class F>
struct FieldCodec<std::vector<F>> {
  static bool Read(const FieldValue& v, std::vector<F>& out, LoadContext& ctx) {
    if (!v.IsArray()) return ctx.Fail(v, "expected an array"), false;
    out.clear();
    out.resize(v.Size());
    for (std::size_t i = 0; i < v.Size(); ++i)
      if (!FieldCodec<F>::Read(v.At(i), out[i], ctx)) return false;
    return true;
  }
};

// References to objects and components: an object path ("Room/Box") or "#id"; null leaves it unset.
// A component reference takes the first component of that type on the named object.
template <class T>
struct FieldCodec<Ref<T>> {
  static bool Read(const FieldValue& v, Ref<T>& out, LoadContext& ctx) {
    out.Reset();
    if (v.IsNull()) return true;
    if (!v.IsString()) return ctx.Fail(v, "expected an object path or null"), false;
    Ref<T>* target = &out;
    FieldValue where = v;
    ctx.DeferObject(v, [target, where, &ctx](SceneObject& object) {
      if constexpr (std::is_same_v<T, SceneObject>) {
        *target = Ref<SceneObject>(&object);
      } else {
        T* component = object.GetComponent<T>();
        if (!component) {
          ctx.Fail(where, "'" + object.Path() + "' has no component of the referenced type");
          return;
        }
        *target = Ref<T>(component);
      }
    });
    return true;
  }
};

// Assets: a path inside the assets directory; null leaves it unset.
template <class A>
struct FieldCodec<std::shared_ptr<const A>> {
  static bool Read(const FieldValue& v, std::shared_ptr<const A>& out, LoadContext& ctx) {
    out.reset();
    if (v.IsNull()) return true;
    if (!v.IsString()) return ctx.Fail(v, "expected an asset path or null"), false;
    std::string error;
    out = ctx.Assets().Load<A>(v.AsString(), error);
    if (!out) return ctx.Fail(v, error), false;
    return true;
  }
};

}  // namespace engine
