/*
 * Turns a local time into one fixed text form and back, with no use of the locale. Formatting
 * splits the time into a calendar day and a time of day; parsing walks the text once from left to
 * right with a position that the helpers advance, and checks the ranges only after the whole shape
 * has matched.
 */
#include "engine/platform/date_text.h"

#include <cstdio>

namespace engine {
namespace {

// Reads between minDigits and maxDigits decimal digits at `pos`; advances `pos`.
std::optional<int> ReadNumber(std::string_view text, size_t& pos, int minDigits, int maxDigits) {
  int value = 0;
  int digits = 0;
  while (pos < text.size() && digits < maxDigits && text[pos] >= '0' && text[pos] <= '9') {
    value = value * 10 + (text[pos] - '0');
    ++pos;
    ++digits;
  }
  if (digits < minDigits) return std::nullopt;
  // More digits than allowed is malformed, not a number to cut short.
  if (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') return std::nullopt;
  return value;
}

// Leaves `pos` alone on a mismatch, so the caller can try "AM" and then "PM" at the same place.
bool Expect(std::string_view text, size_t& pos, std::string_view literal) {
  if (text.substr(pos, literal.size()) != literal) return false;
  pos += literal.size();
  return true;
}

}  // namespace

std::string FormatDateTime(LocalTime t) {
  using namespace std::chrono;
  // floor, not a cast toward zero, puts times before 1970 on their own day with a time of day that
  // is not negative.
  local_days day = floor<days>(t);
  year_month_day date{day};
  hh_mm_ss time{floor<seconds>(t - day)};
  int hour24 = static_cast<int>(time.hours().count());
  // Hour 0 prints as 12 AM, 12 as 12 PM and 14 as 2 PM.
  int hour12 = hour24 % 12 == 0 ? 12 : hour24 % 12;
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%u/%u/%04d %d:%02d:%02d %s",
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(date.year()), hour12, static_cast<int>(time.minutes().count()),
                static_cast<int>(time.seconds().count()), hour24 < 12 ? "AM" : "PM");
  return buffer;
}

std::optional<LocalTime> ParseDateTime(std::string_view text) {
  using namespace std::chrono;
  size_t pos = 0;
  auto month = ReadNumber(text, pos, 1, 2);
  if (!month || !Expect(text, pos, "/")) return std::nullopt;
  auto day = ReadNumber(text, pos, 1, 2);
  if (!day || !Expect(text, pos, "/")) return std::nullopt;
  auto year = ReadNumber(text, pos, 4, 4);
  if (!year || !Expect(text, pos, " ")) return std::nullopt;
  auto hour = ReadNumber(text, pos, 1, 2);
  if (!hour || !Expect(text, pos, ":")) return std::nullopt;
  auto minute = ReadNumber(text, pos, 2, 2);
  if (!minute || !Expect(text, pos, ":")) return std::nullopt;
  auto second = ReadNumber(text, pos, 2, 2);
  if (!second || !Expect(text, pos, " ")) return std::nullopt;
  bool pm;
  if (Expect(text, pos, "AM")) {
    pm = false;
  } else if (Expect(text, pos, "PM")) {
    pm = true;
  } else {
    return std::nullopt;
  }
  if (pos != text.size()) return std::nullopt;

  year_month_day date{std::chrono::year{*year}, std::chrono::month{static_cast<unsigned>(*month)},
                      std::chrono::day{static_cast<unsigned>(*day)}};
  // ok() knows month lengths and leap years, so 2/30/2026 is refused; year 0 needs its own test
  // because chrono accepts it.
  if (*year < 1 || !date.ok()) return std::nullopt;
  if (*hour < 1 || *hour > 12 || *minute > 59 || *second > 59) return std::nullopt;
  // 12 % 12 is 0, so 12 AM gives hour 0 and 12 PM gives 12; 2 PM gives 2 + 12 = 14.
  int hour24 = *hour % 12 + (pm ? 12 : 0);
  return LocalTime{local_days{date} + hours{hour24} + minutes{*minute} + seconds{*second}};
}

}  // namespace engine
