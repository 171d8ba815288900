// Headless input scripts: order of events and the errors of bad lines. When an event is delivered is
// the runner's part (tests/cli).
#include "engine/input/input_script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::PointerEvent;
using engine::ScriptEvent;

// The sort by time has to be stable. The file gives up, down, background, foreground, move, down;
// the two events at 0.2 move to the front as down, move, and the four at 0.5 follow in the order
// they were written.
TEST(InputScript, EventsGoByTimeAndEqualTimesKeepTheirFileOrder) {
  std::vector<ScriptEvent> events;
  std::string error;
  ASSERT_TRUE(engine::ParseInputScript("# a comment line\n"
                                       "0.5 up 3 4\n"
                                       "0.2 down 1 2   # pressed first\n"
                                       "\n"
                                       "0.5 background\n"
                                       "0.5 foreground\n"
                                       "0.2 move 5 6\n"
                                       "0.5 down 7 8\n",
                                       "drag.txt", events, error))
      << error;
  // Eight lines give six events: the comment line and the empty line produce none, and the
  // trailing comment after "down 1 2" is cut off.
  ASSERT_EQ(events.size(), 6u);
  std::vector<double> times;
  for (const ScriptEvent& e : events) times.push_back(e.time);
  EXPECT_EQ(times, (std::vector<double>{0.2, 0.2, 0.5, 0.5, 0.5, 0.5}));
  EXPECT_EQ(events[0].pointer.kind, PointerEvent::Kind::Down);
  EXPECT_EQ(events[0].pointer.position, (engine::Vec2{1, 2}));
  EXPECT_EQ(events[1].pointer.kind, PointerEvent::Kind::Move);
  EXPECT_EQ(events[2].kind, ScriptEvent::Kind::Pointer);
  EXPECT_EQ(events[2].pointer.kind, PointerEvent::Kind::Up);
  EXPECT_EQ(events[3].kind, ScriptEvent::Kind::Background);
  EXPECT_EQ(events[4].kind, ScriptEvent::Kind::Foreground);
  EXPECT_EQ(events[5].pointer.kind, PointerEvent::Kind::Down);
  EXPECT_EQ(events[5].pointer.position, (engine::Vec2{7, 8}));
}

// One malformed line and a piece of the message it must cause; the reason is searched for as a
// substring, so the wording around it may change.
struct BadLine {
  const char* name;
  const char* line;
  const char* reason;
  friend void PrintTo(const BadLine& b, std::ostream* os) { *os << b.name; }
};

class BadScriptLine : public testing::TestWithParam<BadLine> {};

// The bad line is the third, after a good line and a comment.
TEST_P(BadScriptLine, NamesTheFileAndTheLineAndParsesNothing) {
  std::vector<ScriptEvent> events;
  std::string error;
  // Comment lines count towards the line number, which is why the error must say 3 and not 2. The
  // good line after the bad one must not rescue the parse.
  std::string text = std::string("0.1 down 1 2\n# fine so far\n") + GetParam().line + "\n0.9 up 1 2\n";
  EXPECT_FALSE(engine::ParseInputScript(text, "moves.txt", events, error));
  // Searching backwards from position 0 can match only at the start, so this is a prefix check.
  EXPECT_EQ(error.rfind("moves.txt:3: ", 0), 0u) << error;
  EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
}

// The time must be a whole word that reads as a number of 0 or more: "-1" is numeric but negative,
// and "0.5s" only starts as a number. Both missing and surplus words are refused.
INSTANTIATE_TEST_SUITE_P(Lines, BadScriptLine,
                         testing::Values(BadLine{"TimeNotANumber", "soon down 1 2", "bad time 'soon'"},
                                         BadLine{"NegativeTime", "-1 down 1 2", "bad time '-1'"},
                                         BadLine{"TimeWithJunk", "0.5s down 1 2", "bad time '0.5s'"},
                                         BadLine{"NoEvent", "0.5", "missing event"},
                                         BadLine{"UnknownEvent", "0.5 tap 1 2", "unknown event 'tap'"},
                                         BadLine{"MissingY", "0.5 down 1", "expected X Y after 'down'"},
                                         BadLine{"ExtraWord", "0.5 background now", "unexpected 'now'"}),
                         [](const testing::TestParamInfo<BadLine>& info) { return std::string(info.param.name); });

}  // namespace
