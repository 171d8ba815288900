// A read-only view of one value of a scene file, so component types can read their fields without
// including the JSON library. Views are cheap to copy and valid while the file is being loaded.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class FieldValue {
 public:
  enum class Kind { Null, Bool, Integer, Number, String, Array, Object };

  FieldValue(const void* node, std::string pointer) : node(node), pointer(std::move(pointer)) {}

  Kind GetKind() const;
  bool IsNull() const { return GetKind() == Kind::Null; }
  bool IsBool() const { return GetKind() == Kind::Bool; }
  bool IsNumber() const { return GetKind() == Kind::Integer || GetKind() == Kind::Number; }
  bool IsInteger() const;  // an integer, or a number with no fraction
  bool IsString() const { return GetKind() == Kind::String; }
  bool IsArray() const { return GetKind() == Kind::Array; }
  bool IsObject() const { return GetKind() == Kind::Object; }

  bool AsBool() const;
  double AsNumber() const;
  std::int64_t AsInteger() const;
  std::string AsString() const;
  std::size_t Size() const;
  FieldValue At(std::size_t index) const;
  std::optional<FieldValue> Member(const std::string& key) const;
  std::vector<std::string> Keys() const;

  // JSON pointer of this value in its file, for error messages.
  const std::string& Pointer() const { return pointer; }
  const void* Node() const { return node; }

 private:
  const void* node;
  std::string pointer;
};

const char* KindName(FieldValue::Kind kind);

}  // namespace engine
