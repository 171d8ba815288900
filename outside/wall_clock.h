// Wall time for the stand-ins. Services that stamp records or honour a cache age ask a UtcNowFn
// instead of the system clock, so a test can hold the clock still or jump it past an expiration.
// Frame time (latencies, countdowns) is not wall time: it comes from the frame loop.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace outside {

using UtcTimePoint = std::chrono::system_clock::time_point;
using UtcNowFn = std::function<UtcTimePoint()>;

inline UtcTimePoint SystemUtcNow() { return std::chrono::system_clock::now(); }

// "2026-12-23T14:52:27.123Z": the form every record line carries.
std::string FormatUtc(UtcTimePoint t);
// Milliseconds since 1970-01-01 UTC, as stored in cache files.
std::int64_t ToUnixMillis(UtcTimePoint t);
UtcTimePoint FromUnixMillis(std::int64_t ms);

}  // namespace outside
