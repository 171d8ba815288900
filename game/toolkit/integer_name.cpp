/*
 * Trims white space, drops one leading plus and then requires from_chars to use up all the
 * remaining text.
 */
#include "game/toolkit/integer_name.h"

#include <cctype>
#include <charconv>
#include <cstdint>

std::optional<int> ParseIntegerName(std::string_view name) {
  auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  while (!name.empty() && space(name.front())) name.remove_prefix(1);
  while (!name.empty() && space(name.back())) name.remove_suffix(1);
  bool plus = !name.empty() && name.front() == '+';
  if (plus) name.remove_prefix(1);  // from_chars takes only '-'
  // Refuses "+-3", which would otherwise read as -3.
  if (name.empty() || (plus && name.front() == '-')) return std::nullopt;
  std::int32_t value = 0;
  auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), value);
  // Catches 2147483648 as out of range and "3a" by its leftover text.
  if (error != std::errc() || end != name.data() + name.size()) return std::nullopt;
  return value;
}
