#include "engine/scene/field_codec.h"

#include <cctype>

namespace engine {

bool detail::ReadFloats(const FieldValue& v, float* out, int minCount, int maxCount, LoadContext& ctx) {
  std::string expected = minCount == maxCount ? "expected an array of " + std::to_string(minCount) + " numbers"
                                              : "expected an array of " + std::to_string(minCount) + " to " +
                                                    std::to_string(maxCount) + " numbers";
  if (!v.IsArray() || static_cast<int>(v.Size()) < minCount || static_cast<int>(v.Size()) > maxCount)
    return ctx.Fail(v, expected), false;
  for (std::size_t i = 0; i < v.Size(); ++i) {
    FieldValue e = v.At(i);
    if (!e.IsNumber()) return ctx.Fail(e, "expected a number"), false;
    out[i] = static_cast<float>(e.AsNumber());
  }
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
