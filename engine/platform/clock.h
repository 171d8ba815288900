// The wall clock: UTC now and local now, from one place. Everything that reasons about calendar time
// (first-launch date, rating days, the interstitial gap, analytics days) asks here, so a test can fix
// the clock at a chosen moment and move it across day and hour boundaries without waiting.
// This is wall time only; frame time and the game clock are the frame loop's business.
#pragma once

#include <chrono>

namespace engine {

using UtcTime = std::chrono::sys_time<std::chrono::system_clock::duration>;
using LocalTime = std::chrono::local_time<std::chrono::system_clock::duration>;

class Clock {
 public:
  static UtcTime UtcNow();
  static LocalTime LocalNow();
  // The local offset from UTC in force now (east positive), as the system's time zone gives it, or
  // as fixed by a test.
  static std::chrono::seconds UtcOffsetNow();

  // Stops the clock at `utc`; local time is utc + `utcOffset` until the clock is released.
  static void Fix(UtcTime utc, std::chrono::seconds utcOffset = std::chrono::seconds{0});
  // Fixes the clock so that local now reads `local` (with the given offset).
  static void FixLocal(LocalTime local, std::chrono::seconds utcOffset = std::chrono::seconds{0});
  // Moves a fixed clock forward (or back, for a negative step).
  static void Advance(std::chrono::system_clock::duration step);
  // Back to the system's clock and time zone.
  static void Release();
  static bool IsFixed();
};

// While alive, the clock is fixed; released again at the end of the scope (tests).
class FixedClockScope {
 public:
  explicit FixedClockScope(LocalTime local, std::chrono::seconds utcOffset = std::chrono::seconds{0}) {
    Clock::FixLocal(local, utcOffset);
  }
  ~FixedClockScope() { Clock::Release(); }
  FixedClockScope(const FixedClockScope&) = delete;
  FixedClockScope& operator=(const FixedClockScope&) = delete;
};

// Calendar helpers for building and reading times without a time zone library.
LocalTime MakeLocalTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
UtcTime MakeUtcTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
// Midnight at the start of the local day of `t`.
LocalTime LocalDate(LocalTime t);

}  // namespace engine
