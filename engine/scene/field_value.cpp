/*
 * Gives typed, read-only access to a parsed nlohmann::json tree. A FieldValue holds an untyped
 * pointer to a node plus that node's JSON pointer text, which At and Member extend for each child.
 * It does not own the node, so the tree must outlive it unchanged. The As getters do not check the
 * kind first; nlohmann raises a type error on a mismatch, so test the kind before calling them.
 */
#include "engine/scene/field_value.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/scene/json_location.h"

namespace engine {
namespace {
const nlohmann::json& J(const void* node) { return *static_cast<const nlohmann::json*>(node); }

}  // namespace

FieldValue::Kind FieldValue::GetKind() const {
  const auto& j = J(node);
  switch (j.type()) {
    case nlohmann::json::value_t::null: return Kind::Null;
    case nlohmann::json::value_t::boolean: return Kind::Bool;
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned: return Kind::Integer;
    case nlohmann::json::value_t::number_float: return Kind::Number;
    case nlohmann::json::value_t::string: return Kind::String;
    case nlohmann::json::value_t::array: return Kind::Array;
    case nlohmann::json::value_t::object: return Kind::Object;
    default: return Kind::Null;
  }
}

bool FieldValue::IsInteger() const {
  const auto& j = J(node);
  if (j.is_number_integer()) return true;
  if (j.is_number_float()) {
    double d = j.get<double>();
    // Below 9.0e15 a double holds whole numbers exactly, so the cast in AsInteger loses nothing.
    return std::isfinite(d) && std::floor(d) == d && std::fabs(d) < 9.0e15;
  }
  return false;
}

bool FieldValue::AsBool() const { return J(node).get<bool>(); }
double FieldValue::AsNumber() const { return J(node).get<double>(); }
std::int64_t FieldValue::AsInteger() const {
  const auto& j = J(node);
  // An unsigned value past the signed range wraps here: 18446744073709551615 gives -1.
  return j.is_number_float() ? static_cast<std::int64_t>(j.get<double>()) : j.get<std::int64_t>();
}
std::string FieldValue::AsString() const { return J(node).get<std::string>(); }
std::size_t FieldValue::Size() const { return J(node).size(); }

FieldValue FieldValue::At(std::size_t i) const {
  // The index is not checked: i must be below Size().
  return FieldValue(&J(node)[i], pointer + "/" + std::to_string(i));
}

std::optional<FieldValue> FieldValue::Member(const std::string& key) const {
  const auto& j = J(node);
  if (!j.is_object()) return std::nullopt;
  auto it = j.find(key);
  // An absent key gives nullopt, but a key written as null gives a value of Kind::Null.
  if (it == j.end()) return std::nullopt;
  return FieldValue(&*it, pointer + "/" + JsonPointerToken(key));
}

// Keys come in nlohmann's sorted order, not the order of the file; a node that is not an object
// gives an empty list.
std::vector<std::string> FieldValue::Keys() const {
  std::vector<std::string> keys;
  const auto& j = J(node);
  if (j.is_object())
    for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
  return keys;
}

const char* KindName(FieldValue::Kind kind) {
  switch (kind) {
    case FieldValue::Kind::Null: return "null";
    case FieldValue::Kind::Bool: return "a boolean";
    case FieldValue::Kind::Integer: return "an integer";
    case FieldValue::Kind::Number: return "a number";
    case FieldValue::Kind::String: return "a text";
    case FieldValue::Kind::Array: return "an array";
    case FieldValue::Kind::Object: return "an object";
  }
  return "?";
}

}  // namespace engine
