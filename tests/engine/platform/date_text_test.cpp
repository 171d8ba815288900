/*
 * Checks that local times become month/day/year text on a 12-hour clock and parse back to the same
 * value, that malformed text gives no value, and that the clock can be pinned, moved and released.
 * Tables feed the parameterised tests, one case per entry. The clock is reached through static
 * calls, so a pinned time is shared state; the last test releases it before comparing with the
 * system clock.
 */
#include "engine/platform/date_text.h"

#include <gtest/gtest.h>

#include "support/case_names.h"

#include "engine/platform/clock.h"

namespace engine {
namespace {

struct Formatted {
  // GoogleTest finds this by argument lookup, so a failing case shows its text instead of raw
  // bytes.
  friend void PrintTo(const Formatted& c, std::ostream* os) { *os << '"' << c.text << '"'; }
  LocalTime time;
  const char* text;
};

class DateTextRoundTrip : public testing::TestWithParam<Formatted> {};

TEST_P(DateTextRoundTrip, FormatsInTheGeneralFormAndParsesBack) {
  EXPECT_EQ(FormatDateTime(GetParam().time), GetParam().text);
  std::optional<LocalTime> parsed = ParseDateTime(GetParam().text);
  // Stops the case here, because the next line dereferences the optional.
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ(*parsed, GetParam().time);
}

// The times sit on the edges of the 12-hour clock: hour 0 is written as 12 AM, hour 12 as 12 PM,
// and hour 23 as 11 PM. Month, day and hour carry no leading zero, while minutes and seconds keep
// two digits.
INSTANTIATE_TEST_SUITE_P(
    Times, DateTextRoundTrip,
    testing::Values(Formatted{MakeLocalTime(2026, 12, 23, 14, 39, 11), "12/23/2026 2:39:11 PM"},
                    Formatted{MakeLocalTime(2026, 1, 5, 0, 0, 0), "1/5/2026 12:00:00 AM"},
                    Formatted{MakeLocalTime(2026, 1, 5, 12, 0, 0), "1/5/2026 12:00:00 PM"},
                    Formatted{MakeLocalTime(2026, 1, 5, 11, 59, 59), "1/5/2026 11:59:59 AM"},
                    Formatted{MakeLocalTime(2026, 7, 31, 23, 59, 59), "7/31/2026 11:59:59 PM"},
                    Formatted{MakeLocalTime(2024, 2, 29, 9, 5, 7), "2/29/2024 9:05:07 AM"},
                    Formatted{MakeLocalTime(1999, 12, 31, 1, 0, 0), "12/31/1999 1:00:00 AM"}),
    [](const testing::TestParamInfo<Formatted>& info) { return test_support::CaseName(info.index, info.param.text); });

TEST(DateText, DropsFractionsOfASecond) {
  // The fraction is cut, not rounded: 7.999 seconds must still print as 07.
  LocalTime t = MakeLocalTime(2026, 3, 4, 5, 6, 7) + std::chrono::milliseconds(999);
  EXPECT_EQ(FormatDateTime(t), "3/4/2026 5:06:07 AM");
}

TEST(DateText, ReadsLeadingZeros) {
  EXPECT_EQ(ParseDateTime("02/03/2026 04:05:06 PM"), MakeLocalTime(2026, 2, 3, 16, 5, 6));
}

class MalformedDateText : public testing::TestWithParam<const char*> {};

TEST_P(MalformedDateText, FailsCleanly) { EXPECT_FALSE(ParseDateTime(GetParam()).has_value()) << GetParam(); }

// Single digits pass for month, day and hour but not for minutes, so 1:5:00 fails. 2/29/2025 fails
// because 2025 is no leap year.
INSTANTIATE_TEST_SUITE_P(
    Texts, MalformedDateText,
    testing::Values("", " ", "garbage", "12/23/2026", "12/23/2026 2:39:11", "12/23/2026 14:39:11 PM",
                    "12/23/2026 0:39:11 AM", "13/1/2026 1:00:00 PM", "0/1/2026 1:00:00 PM", "2/30/2026 1:00:00 PM",
                    "2/29/2025 1:00:00 PM", "1/1/2026 1:60:00 AM", "1/1/2026 1:00:60 AM", "1/1/2026 1:5:00 AM",
                    "12/23/26 2:39:11 PM", "12/23/20266 2:39:11 PM", "123/1/2026 1:00:00 AM",
                    "12/23/2026 2:39:11 pm", "12/23/2026 2:39:11 PM ", " 12/23/2026 2:39:11 PM",
                    "12/23/2026  2:39:11 PM", "12-23-2026 2:39:11 PM", "2026-12-23T14:39:11",
                    "12/23/2026 2:39:11 PMX", "-1/23/2026 2:39:11 PM", "12/23/0000 2:39:11 PM"),
    [](const testing::TestParamInfo<const char*>& info) { return test_support::CaseName(info.index, info.param); });

TEST(Clock, FixedClockGivesUtcAndLocalAndMovesAcrossMidnight) {
  using namespace std::chrono;
  // Local time runs seven hours ahead, so 23:59:30 local is 16:59:30 UTC.
  FixedClockScope fixed(MakeLocalTime(2026, 12, 23, 23, 59, 30), hours{7});
  EXPECT_EQ(Clock::LocalNow(), MakeLocalTime(2026, 12, 23, 23, 59, 30));
  EXPECT_EQ(Clock::UtcNow(), MakeUtcTime(2026, 12, 23, 16, 59, 30));
  EXPECT_EQ(Clock::UtcOffsetNow(), hours{7});
  EXPECT_EQ(LocalDate(Clock::LocalNow()), MakeLocalTime(2026, 12, 23));

  // 23:59:30 plus 45 seconds is 00:00:15, which moves the local date to the 24th while UTC stays
  // on the 23rd.
  Clock::Advance(seconds{45});
  EXPECT_EQ(FormatDateTime(Clock::LocalNow()), "12/24/2026 12:00:15 AM");
  EXPECT_EQ(LocalDate(Clock::LocalNow()), MakeLocalTime(2026, 12, 24));
  EXPECT_EQ(Clock::UtcNow(), MakeUtcTime(2026, 12, 23, 17, 0, 15));
}

TEST(Clock, ReleasedClockFollowsTheSystem) {
  Clock::FixLocal(MakeLocalTime(2000, 1, 1));
  Clock::Release();
  EXPECT_FALSE(Clock::IsFixed());
  auto before = std::chrono::system_clock::now();
  UtcTime now = Clock::UtcNow();
  EXPECT_GE(now, before);
  EXPECT_LT(now - before, std::chrono::seconds{5});
  // Local now is UTC now moved by the zone's offset.
  auto gap = Clock::LocalNow().time_since_epoch() - Clock::UtcNow().time_since_epoch() - Clock::UtcOffsetNow();
  // The gap comes from separate clock readings, so it is near zero rather than exactly zero.
  EXPECT_LT(std::chrono::abs(gap), std::chrono::seconds{5});
}

}  // namespace
}  // namespace engine
