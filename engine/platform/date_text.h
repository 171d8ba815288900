// Local date and time as text, in the game's one general date-and-time form: short date, a blank,
// long time, as in "12/23/2026 2:39:11 PM" (month/day/year without leading zeros, a four-digit
// year, a 12-hour clock without a leading zero, minutes and seconds in two digits, "AM" or "PM").
// The stored first-launch and rating dates use it, so the form is fixed rather than taken from the
// machine's locale: a locale change would otherwise make a stored date unreadable.
// Parsing accepts exactly what formatting writes (leading zeros on month, day and hour are also
// read); anything else is a clean failure, never an exception.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/platform/clock.h"

namespace engine {

// Whole seconds; any fraction of `t` is dropped.
std::string FormatDateTime(LocalTime t);
std::optional<LocalTime> ParseDateTime(std::string_view text);

}  // namespace engine
