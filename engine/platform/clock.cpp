/*
 * Answers what time it is, in UTC and locally, from either the system or a moment chosen by the
 * caller. One state shared by the whole process decides which: fixing it stores a UTC time and an
 * offset that the readers then use, and releasing it returns them to the system. A fixed clock
 * stands still until it is advanced.
 */
#include "engine/platform/clock.h"

#include <ctime>

#include "engine/core/log.h"

namespace engine {
namespace {

struct ClockState {
  bool fixed = false;
  UtcTime utc{};
  std::chrono::seconds offset{0};
};

ClockState& State() {
  static ClockState state;
  return state;
}

// The system's offset at a given moment (daylight saving changes it through the year).
std::chrono::seconds SystemOffsetAt(UtcTime utc) {
  std::time_t seconds = std::chrono::system_clock::to_time_t(utc);
  std::tm local{};
  // If the conversion fails, local time falls back to UTC.
  if (!localtime_r(&seconds, &local)) return std::chrono::seconds{0};
  return std::chrono::seconds{local.tm_gmtoff};
}

}  // namespace

UtcTime Clock::UtcNow() {
  const ClockState& state = State();
  return state.fixed ? state.utc : std::chrono::system_clock::now();
}

std::chrono::seconds Clock::UtcOffsetNow() {
  const ClockState& state = State();
  return state.fixed ? state.offset : SystemOffsetAt(UtcNow());
}

LocalTime Clock::LocalNow() {
  // Read once, so the offset belongs to the same instant even when daylight saving changes between
  // two reads.
  UtcTime utc = UtcNow();
  std::chrono::seconds offset = State().fixed ? State().offset : SystemOffsetAt(utc);
  return LocalTime{utc.time_since_epoch() + offset};
}

void Clock::Fix(UtcTime utc, std::chrono::seconds utcOffset) {
  ClockState& state = State();
  state.fixed = true;
  state.utc = utc;
  state.offset = utcOffset;
}

void Clock::FixLocal(LocalTime local, std::chrono::seconds utcOffset) {
  // Local is UTC plus offset, so 12:00 at +2 h is stored as 10:00 UTC, and LocalNow adds the 2 h
  // back.
  Fix(UtcTime{local.time_since_epoch() - utcOffset}, utcOffset);
}

void Clock::Advance(std::chrono::system_clock::duration step) {
  ClockState& state = State();
  PUTAWAY_ASSERT(state.fixed, "only a fixed clock can be advanced; call Clock::Fix first");
  state.utc += step;
}

void Clock::Release() { State() = ClockState{}; }

bool Clock::IsFixed() { return State().fixed; }

LocalTime MakeLocalTime(int year, int month, int day, int hour, int minute, int second) {
  using namespace std::chrono;
  local_days date{std::chrono::year{year} / month / day};
  return LocalTime{date + hours{hour} + minutes{minute} + seconds{second}};
}

UtcTime MakeUtcTime(int year, int month, int day, int hour, int minute, int second) {
  return UtcTime{MakeLocalTime(year, month, day, hour, minute, second).time_since_epoch()};
}

// floor rounds down before 1970 too: 18:00 on 31 December 1969 is -6 h and gives -1 day, where
// truncation would give 1 January.
LocalTime LocalDate(LocalTime t) { return LocalTime{std::chrono::floor<std::chrono::days>(t)}; }

}  // namespace engine
