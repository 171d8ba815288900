// Reading the stand-ins' JSON files (build settings, ad behaviour, the remote server file, caches)
// with errors that name the file, the line and column, the JSON path and what was expected. The first
// error wins; later reads on a failed reader return their fallbacks, so a loader can read every field
// in a row and check once at the end.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace outside {

class ConfigReader {
 public:
  // Reads and parses `path`; on failure Ok() is false and Error() says why.
  bool Open(const std::string& path);
  // For text that did not come from a file (tests, caches kept in memory).
  bool Parse(const std::string& name, std::string text);

  bool Ok() const { return error.empty(); }
  const std::string& Error() const { return error; }
  const nlohmann::ordered_json& Root() const { return root; }
  bool Has(const std::string& pointer) const;

  // Each read names the value by its JSON pointer ("/fillRate/banner"). A missing value is an error
  // unless a fallback is given.
  std::string Text(const std::string& pointer, std::optional<std::string> fallback = std::nullopt);
  double Number(const std::string& pointer, double min, double max, std::optional<double> fallback = std::nullopt);
  std::int64_t Integer(const std::string& pointer, std::int64_t min, std::int64_t max,
                       std::optional<std::int64_t> fallback = std::nullopt);
  bool Boolean(const std::string& pointer, std::optional<bool> fallback = std::nullopt);
  // The member names of the object at `pointer` in file order (empty when absent and optional).
  std::vector<std::string> Keys(const std::string& pointer, bool required = true);
  int ArraySize(const std::string& pointer, bool required = true);

  // Records an error found by the caller's own check of the value at `pointer`.
  void Fail(const std::string& pointer, const std::string& reason);

 private:
  const nlohmann::ordered_json* Find(const std::string& pointer, const char* expected, bool required);
  std::string Place(const std::string& pointer) const;

  std::string name;
  std::string text;
  nlohmann::ordered_json root;
  std::string error;
};

// Escapes a member name for use inside a JSON pointer.
std::string PointerToken(const std::string& key);

}  // namespace outside
