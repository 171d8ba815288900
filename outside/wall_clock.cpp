/*
 * Turns UTC time points into text with millisecond precision, and into epoch milliseconds and
 * back.
 */
#include "outside/wall_clock.h"

#include <cstdio>

namespace outside {

std::string FormatUtc(UtcTimePoint t) {
  using namespace std::chrono;
  // Rounding down, not towards zero, keeps the time of day non-negative before 1970: one
  // millisecond before the epoch prints as 1969-12-31T23:59:59.999Z.
  const auto ms = floor<milliseconds>(t);
  const auto day = floor<days>(ms);
  const year_month_day ymd{day};
  const hh_mm_ss<milliseconds> clock{ms - day};
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                static_cast<int>(clock.seconds().count()), static_cast<int>(clock.subseconds().count()));
  return text;
}

std::int64_t ToUnixMillis(UtcTimePoint t) {
  // The cast drops any part below a millisecond, so a round trip through FromUnixMillis can lose
  // it.
  return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
}

UtcTimePoint FromUnixMillis(std::int64_t ms) {
  return UtcTimePoint{std::chrono::duration_cast<UtcTimePoint::duration>(std::chrono::milliseconds{ms})};
}

}  // namespace outside
