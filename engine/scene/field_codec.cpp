/*
 * Turns the numbers and colours of a scene file into engine values, for the codec templates to
 * build on. Each reader either fills its output and returns true, or records an error on the
 * LoadContext against the value at fault and returns false. ReadFloats sends each array element
 * through ReadFiniteFloat, so vectors and array colours get the same range check as a lone float.
 */
#include "engine/scene/field_codec.h"

#include <cctype>
#include <cmath>
#include <limits>

namespace engine {

bool detail::ReadFloats(const FieldValue& v, float* out, int minCount, int maxCount, LoadContext& ctx) {
  std::string expected = minCount == maxCount ? "expected an array of " + std::to_string(minCount) + " numbers"
                                              : "expected an array of " + std::to_string(minCount) + " to " +
                                                    std::to_string(maxCount) + " numbers";
  if (!v.IsArray() || static_cast<int>(v.Size()) < minCount || static_cast<int>(v.Size()) > maxCount)
    return ctx.Fail(v, expected), false;
  // Entries past the array's end keep what the caller put there: a Vec3 given as [x, y] keeps z at
  // 0. A failure midway leaves earlier entries written, so callers read into a local array and
  // copy it only on success.
  for (std::size_t i = 0; i < v.Size(); ++i) {
    if (!ReadFiniteFloat(v.At(i), out[i], ctx)) return false;
  }
  return true;
}

bool detail::ReadFiniteFloat(const FieldValue& v, float& out, LoadContext& ctx) {
  if (!v.IsNumber()) return ctx.Fail(v, "expected a number"), false;
  const double value = v.AsNumber();
  // Written as a negated <= so that NaN, which compares false, is refused too.
  if (!(std::fabs(value) <= static_cast<double>(std::numeric_limits<float>::max())))
    return ctx.Fail(v, "expected a number within +-3.4e38"), false;
  out = static_cast<float>(value);
  return true;
}

bool detail::ReadIntegerInRange(const FieldValue& v, std::int64_t lo, std::int64_t hi, std::int64_t& out,
                                LoadContext& ctx) {
  const std::string expected = "expected an integer from " + std::to_string(lo) + " to " + std::to_string(hi);
  // A float without a fraction passes as well: 3.0 is read as 3.
  if (!v.IsInteger()) return ctx.Fail(v, expected), false;
  // An unsigned literal past the signed range reads back wrapped: compare it as a double first.
  if (v.AsNumber() >= 0x1p63) return ctx.Fail(v, expected), false;
  const std::int64_t value = v.AsInteger();
  if (value < lo || value > hi) return ctx.Fail(v, expected), false;
  out = value;
  return true;
}

bool FieldCodec<Color>::Read(const FieldValue& v, Color& out, LoadContext& ctx) {
  if (v.IsString()) {
    std::string s = v.AsString();
    auto hex = [](char c) -> int {
      if (c >= '0' && c <= '9') return c - '0';
      c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (c >= 'a' && c <= 'f') return c - 'a' + 10;
      return -1;
    };
    if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
      float parts[4] = {1, 1, 1, 1};
      bool ok = true;
      // Each step reads one channel's two digits after the '#'. For "#ff8000", i runs 0, 2, 4 and
      // gives 1, 128/255 and 0, and alpha stays 1.
      for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
        int hi = hex(s[i + 1]), lo = hex(s[i + 2]);
        if (hi < 0 || lo < 0) ok = false;
        else parts[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
      }
      if (ok) {
        out = {parts[0], parts[1], parts[2], parts[3]};
        return true;
      }
    }
    ctx.Fail(v, "expected a colour '#rrggbb' or '#rrggbbaa'");
    return false;
  }
  float f[4] = {1, 1, 1, 1};
  if (!detail::ReadFloats(v, f, 3, 4, ctx)) return false;
  out = {f[0], f[1], f[2], f[3]};
  return true;
}

}  // namespace engine
