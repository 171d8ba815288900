/*
 * Converts a remote value's text on each read. A source of None answers 0 or false without looking
 * at the text; otherwise the whole trimmed text must convert, or the result is nullopt.
 */
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>

#include "outside/remote/remote_config.h"

namespace outside {
namespace {

std::string Trimmed(const std::string& s) {
  constexpr const char* kBlanks = " \t\r\n\f\v";
  const auto begin = s.find_first_not_of(kBlanks);
  if (begin == std::string::npos) return {};
  return s.substr(begin, s.find_last_not_of(kBlanks) - begin + 1);
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

std::optional<std::int64_t> RemoteValue::AsInt64() const {
  if (source == ValueSource::None) return 0;
  std::string t = Trimmed(text);
  // from_chars takes a minus sign but not a plus, so " +42 " needs this to read as 42.
  if (!t.empty() && t[0] == '+') t.erase(0, 1);
  std::int64_t value = 0;
  const char* end = t.data() + t.size();
  auto [ptr, ec] = std::from_chars(t.data(), end, value);
  // The ptr check refuses "12abc", where from_chars stops after reading 12.
  if (t.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

std::optional<bool> RemoteValue::AsBool() const {
  if (source == ValueSource::None) return false;
  const std::string t = Lower(Trimmed(text));
  for (const char* yes : {"1", "true", "t", "yes", "y", "on"})
    if (t == yes) return true;
  for (const char* no : {"0", "false", "f", "no", "n", "off"})
    if (t == no) return false;
  return std::nullopt;
}

std::optional<double> RemoteValue::AsDouble() const {
  if (source == ValueSource::None) return 0.0;
  const std::string t = Trimmed(text);
  // With empty text strtod leaves end at the start, which the length check below would accept as
  // 0.
  if (t.empty()) return std::nullopt;
  char* end = nullptr;
  const double value = std::strtod(t.c_str(), &end);
  if (end != t.c_str() + t.size()) return std::nullopt;
  return value;
}

}  // namespace outside
