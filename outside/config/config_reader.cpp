/*
 * Parses a JSON text and hands out typed values by JSON pointer, turning the first problem into a
 * message with its place. Open feeds Parse, which keeps both the parsed tree and the source text:
 * the tree answers reads, the text gives line and column numbers. Typed reads go through Find,
 * then check the type and any range themselves. The error string is also the state: while it is
 * non-empty, Find returns nothing and reads fall back.
 */
#include "outside/config/config_reader.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/scene/json_location.h"
#include "engine/scene/json_parse.h"

namespace outside {

using Json = nlohmann::ordered_json;

std::string PointerToken(const std::string& key) { return engine::JsonPointerToken(key); }

bool ConfigReader::Open(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    name = path;
    error = path + ": cannot be read (missing or not readable)";
    return false;
  }
  std::ostringstream all;
  all << in.rdbuf();
  return Parse(path, all.str());
}

// Name and text are stored before parsing because the error messages are built from them. Clearing
// the error lets a reader be used again after a failure.
bool ConfigReader::Parse(const std::string& sourceName, std::string sourceText) {
  name = sourceName;
  text = std::move(sourceText);
  error.clear();
  if (auto failure = engine::ParseJsonText(text, root)) {
    engine::TextPosition pos = engine::PositionOfOffset(text, failure->offset);
    error = name + ":" + std::to_string(pos.line) + ":" + std::to_string(pos.column) + ": " + failure->reason;
    return false;
  }
  if (!root.is_object()) {
    Fail("", "expected an object at the top level");
    return false;
  }
  return true;
}

bool ConfigReader::Has(const std::string& pointer) const {
  if (!Ok()) return false;
  return root.contains(Json::json_pointer(pointer));
}

std::string ConfigReader::Place(const std::string& pointer) const {
  // A missing member is reported at the object that should hold it.
  std::string at = pointer;
  while (!at.empty() && !root.contains(Json::json_pointer(at))) at = at.substr(0, at.rfind('/'));
  engine::TextPosition pos = engine::LocateJsonPointer(text, at);
  std::string place = name;
  if (pos.line > 0) place += ":" + std::to_string(pos.line) + ":" + std::to_string(pos.column);
  return place;
}

void ConfigReader::Fail(const std::string& pointer, const std::string& reason) {
  // Later failures are often only results of the first one, so they are dropped.
  if (!error.empty()) return;
  error = Place(pointer) + ": " + (pointer.empty() ? std::string("/") : pointer) + ": " + reason;
}

// A null result means an earlier error, a required value now reported as missing, or an optional
// value that is absent; callers treat all three alike and use their fallback. The pointer leads
// into `root` and is good only until the next Parse.
const Json* ConfigReader::Find(const std::string& pointer, const char* expected, bool required) {
  if (!Ok()) return nullptr;
  Json::json_pointer p(pointer);
  if (!root.contains(p)) {
    if (required) Fail(pointer, std::string("missing (expected ") + expected + ")");
    return nullptr;
  }
  return &root.at(p);
}

std::string ConfigReader::Text(const std::string& pointer, std::optional<std::string> fallback) {
  const Json* v = Find(pointer, "a text", !fallback);
  if (!v) return fallback.value_or("");
  // A fallback covers absence only; a value of the wrong type is an error even when a fallback was
  // given.
  if (!v->is_string()) {
    Fail(pointer, "expected a text");
    return fallback.value_or("");
  }
  return v->get<std::string>();
}

double ConfigReader::Number(const std::string& pointer, double min, double max, std::optional<double> fallback) {
  std::ostringstream expected;
  expected << "a number from " << min << " to " << max;
  const Json* v = Find(pointer, expected.str().c_str(), !fallback);
  // Without a fallback the lower bound is returned, so a caller that reads on still holds a number
  // in range. A given fallback is not checked against the range.
  if (!v) return fallback.value_or(min);
  // The finite test is needed because NaN compares false with both bounds and would pass them.
  if (!v->is_number() || !std::isfinite(v->get<double>()) || v->get<double>() < min || v->get<double>() > max) {
    Fail(pointer, "expected " + expected.str());
    return fallback.value_or(min);
  }
  return v->get<double>();
}

std::int64_t ConfigReader::Integer(const std::string& pointer, std::int64_t min, std::int64_t max,
                                   std::optional<std::int64_t> fallback) {
  std::string expected = "an integer from " + std::to_string(min) + " to " + std::to_string(max);
  const Json* v = Find(pointer, expected.c_str(), !fallback);
  if (!v) return fallback.value_or(min);
  // Large unsigned values are compared before the signed conversion, which would wrap them:
  // 18446744073709551615 would become -1 and could pass a range that allows negatives. A number
  // written as 5.0 is not an integer here.
  if (!v->is_number_integer() || (v->is_number_unsigned() && v->get<std::uint64_t>() > static_cast<std::uint64_t>(max)) ||
      v->get<std::int64_t>() < min || v->get<std::int64_t>() > max) {
    Fail(pointer, "expected " + expected);
    return fallback.value_or(min);
  }
  return v->get<std::int64_t>();
}

bool ConfigReader::Boolean(const std::string& pointer, std::optional<bool> fallback) {
  const Json* v = Find(pointer, "true or false", !fallback);
  if (!v) return fallback.value_or(false);
  if (!v->is_boolean()) {
    Fail(pointer, "expected true or false");
    return fallback.value_or(false);
  }
  return v->get<bool>();
}

std::vector<std::string> ConfigReader::Keys(const std::string& pointer, bool required) {
  std::vector<std::string> keys;
  const Json* v = Find(pointer, "an object", required);
  if (!v) return keys;
  if (!v->is_object()) {
    Fail(pointer, "expected an object");
    return keys;
  }
  // The names come back unescaped, so a caller must pass each through PointerToken before adding
  // it to a pointer.
  for (auto it = v->begin(); it != v->end(); ++it) keys.push_back(it.key());
  return keys;
}

int ConfigReader::ArraySize(const std::string& pointer, bool required) {
  const Json* v = Find(pointer, "a list", required);
  if (!v) return 0;
  if (!v->is_array()) {
    Fail(pointer, "expected a list");
    return 0;
  }
  return static_cast<int>(v->size());
}

}  // namespace outside
