/*
 * Renders a JSON value as text by recursion, choosing for each container between one line and one
 * item a line. Write makes that choice from the contents and the room left, OneLine renders
 * whatever stays on one line, and nested containers repeat the choice at a deeper indent.
 */
#include "engine/scene/json_writer.h"

namespace engine {
namespace {

using nlohmann::json;

bool IsPlain(const json& v) { return !v.is_array() && !v.is_object(); }

bool AllNumbers(const json& v) {
  for (const auto& e : v)
    if (!e.is_number()) return false;
  return true;
}

// Plain values and number arrays: what may share a line ({"position": [1, 2, 0]}).
bool AllPlain(const json& v) {
  for (const auto& e : v)
    if (!IsPlain(e) && !(e.is_array() && AllNumbers(e))) return false;
  return true;
}

std::string OneLine(const json& v) {
  if (IsPlain(v)) return v.dump();
  std::string s = v.is_array() ? "[" : "{";
  bool first = true;
  for (auto it = v.begin(); it != v.end(); ++it) {
    if (!first) s += ", ";
    first = false;
    if (v.is_object()) s += json(it.key()).dump() + ": ";
    s += OneLine(*it);
  }
  return s + (v.is_array() ? "]" : "}");
}

// `column` is where the value starts, after the indent and the key, so the width test covers the
// whole line so far; a comma that follows is not counted.
void Write(const json& v, int depth, int column, int indent, int width, std::string& out) {
  // Empty containers end here too, so they read [] or {} instead of opening an indented block with
  // nothing in it.
  if (IsPlain(v) || v.empty() || (v.is_array() && AllNumbers(v))) {
    out += OneLine(v);
    return;
  }
  if (AllPlain(v)) {
    std::string line = OneLine(v);
    if (column + static_cast<int>(line.size()) <= width) {
      out += line;
      return;
    }
  }
  std::string pad(static_cast<std::size_t>((depth + 1) * indent), ' ');
  out += v.is_array() ? "[\n" : "{\n";
  bool first = true;
  for (auto it = v.begin(); it != v.end(); ++it) {
    if (!first) out += ",\n";
    first = false;
    out += pad;
    int at = static_cast<int>(pad.size());
    if (v.is_object()) {
      std::string key = json(it.key()).dump() + ": ";
      out += key;
      at += static_cast<int>(key.size());
    }
    Write(*it, depth + 1, at, indent, width, out);
  }
  out += "\n" + std::string(static_cast<std::size_t>(depth * indent), ' ') + (v.is_array() ? "]" : "}");
}

}  // namespace

std::string WriteSceneJson(const json& value, int indent, int width) {
  std::string out;
  Write(value, 0, 0, indent, width, out);
  return out + "\n";
}

}  // namespace engine
