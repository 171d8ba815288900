// The analytics half of TelemetryService: level start, level end and its summary, and the tutorial's
// progress, each with the device identifier; days played count from the first launch.
#include <chrono>
#include <string>

#include "engine/core/log.h"
#include "engine/platform/clock.h"
#include "engine/platform/date_text.h"
#include "game/telemetry/telemetry_service.h"

namespace {

using outside::AnalyticsParameter;

// The attribution events carry their values as text, so integers are converted here; the analytics
// copies keep them as integers.
std::string Decimal(std::int64_t value) { return std::to_string(value); }

}  // namespace

// Counts full 24-hour spans since the stored first launch, not calendar days: a first launch on
// Monday at 20:00 gives 0 on Tuesday at 19:00 and 1 on Tuesday at 20:00. Both times are local, so
// a device clock set back before the first launch can make the result negative. The first call
// also stores the date, so it is not a pure query.
std::int64_t TelemetryService::NumberOfDaysPlayed() {
  const engine::LocalTime now = engine::Clock::LocalNow();
  if (store.HasKey(FirstTimeKey)) {
    const std::string text = store.GetString(FirstTimeKey);
    if (const std::optional<engine::LocalTime> first = engine::ParseDateTime(text)) {
      // Whole days, truncated toward zero: 23 h 59 min is 0, minus 30 hours is -1.
      return std::chrono::duration_cast<std::chrono::days>(now - *first).count();
    }
    // An unreadable date would report day 0 forever; counting starts again from now instead.
    engine::Log::Warning(std::string("preference '") + FirstTimeKey + "': '" + text.substr(0, 40) +
                         "' is not a date; the days played count from now");
  }
  // Reached when no date is stored or the stored one cannot be parsed. The text written must be
  // readable by ParseDateTime, or each later call would end here again and report day 0.
  store.SetString(FirstTimeKey, engine::FormatDateTime(now));
  // Flushed at once, because losing this date would restart the count at the next launch. A failed
  // flush is only logged, so the event being sent still goes out.
  if (const engine::FlushResult flushed = store.Flush(); !flushed)
    engine::Log::Warning("the first-launch date could not be written to disk yet: " + flushed.error);
  // The count starts at this moment, so no day has passed yet.
  return 0;
}

// Sends the same five values to both services under one event name. The two parameter lists are
// written out separately, so a new key has to be added to each.
void TelemetryService::LevelStart(int _maxStage, int _level, int _replay) {
  // Read once and used for both copies, so they cannot disagree when a day boundary passes between
  // the two sends. On a fresh install this call also records the first-launch date.
  const std::int64_t days = NumberOfDaysPlayed();
  const std::string device = platform.DeviceUniqueIdentifier();
  peers.analytics.LogEvent("level_start", {AnalyticsParameter::Text(user_id, device),
                                           AnalyticsParameter::Integer(max_stage, _maxStage),
                                           AnalyticsParameter::Integer(user_day, days),
                                           AnalyticsParameter::Integer(level, _level),
                                           AnalyticsParameter::Integer(replay, _replay)});
  peers.attribution.LogEvent("level_start", {{user_id, device},
                                             {max_stage, Decimal(_maxStage)},
                                             {user_day, Decimal(days)},
                                             {level, Decimal(_level)},
                                             {replay, Decimal(_replay)}});
}

// The hint, success and time values go to analytics only; the attribution copy has the same keys
// as its level_start event.
void TelemetryService::LevelEnd(int _maxStage, int _boosterHint, int _success, int _time, int _level, int _replay) {
  const std::int64_t days = NumberOfDaysPlayed();
  const std::string device = platform.DeviceUniqueIdentifier();
  peers.analytics.LogEvent("level_end", {AnalyticsParameter::Text(user_id, device),
                                         AnalyticsParameter::Integer(max_stage, _maxStage),
                                         AnalyticsParameter::Integer(user_day, days),
                                         AnalyticsParameter::Integer(booster_hint, _boosterHint),
                                         AnalyticsParameter::Integer(success, _success),
                                         AnalyticsParameter::Integer(time, _time),
                                         AnalyticsParameter::Integer(level, _level),
                                         AnalyticsParameter::Integer(replay, _replay)});
  // The attribution copy carries the five keys the attribution side counts on, no more.
  peers.attribution.LogEvent("level_end", {{user_id, device},
                                           {max_stage, Decimal(_maxStage)},
                                           {user_day, Decimal(days)},
                                           {level, Decimal(_level)},
                                           {replay, Decimal(_replay)}});
}

// Unlike level_end, both copies carry the full set of six keys here, so a change to one list
// normally belongs in the other too.
void TelemetryService::Booster(int _maxStage, int _stage, int _result, int _playOrder) {
  const std::int64_t days = NumberOfDaysPlayed();
  const std::string device = platform.DeviceUniqueIdentifier();
  peers.analytics.LogEvent("booster", {AnalyticsParameter::Text(user_id, device),
                                       AnalyticsParameter::Integer(max_stage, _maxStage),
                                       AnalyticsParameter::Integer(user_day, days),
                                       AnalyticsParameter::Integer(stage, _stage),
                                       AnalyticsParameter::Integer(result, _result),
                                       AnalyticsParameter::Integer(play_order, _playOrder)});
  peers.attribution.LogEvent("booster", {{user_id, device},
                                         {max_stage, Decimal(_maxStage)},
                                         {user_day, Decimal(days)},
                                         {stage, Decimal(_stage)},
                                         {result, Decimal(_result)},
                                         {play_order, Decimal(_playOrder)}});
}

// The tutorial's progress goes to the analytics service only.
void TelemetryService::TutorialStep(int stepMax) {
  // No day count is sent, so a tutorial step neither reads nor sets the first-launch date. The
  // "step" key is spelled out here instead of coming from a named constant like the other keys.
  peers.analytics.LogEvent("tutorial_step", {AnalyticsParameter::Text(user_id, platform.DeviceUniqueIdentifier()),
                                             AnalyticsParameter::Integer("step", stepMax)});
}
