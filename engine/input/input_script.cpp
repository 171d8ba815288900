/*
 * Turns script text into a time-ordered event list, line by line: the comment is cut off, the time
 * and the verb are read, coordinates follow if the verb needs them, and anything left over is an
 * error. The first bad line ends the parse. `out` then still holds the events of the lines before
 * it, unsorted, so it is of use only when the result is true.
 */
#include "engine/input/input_script.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace engine {

bool ParseInputScript(const std::string& text, const std::string& name, std::vector<ScriptEvent>& out,
                      std::string& error) {
  out.clear();
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::string timeText, verb;
    if (!(words >> timeText)) continue;  // blank or comment
    auto fail = [&](const std::string& reason) {
      error = name + ":" + std::to_string(number) + ": " + reason;
      return false;
    };
    ScriptEvent e;
    try {
      // stod stops at the first character it cannot use, so `used` catches "1.5x"; it also accepts
      // "inf" and "nan", which the finite check turns away.
      std::size_t used = 0;
      e.time = std::stod(timeText, &used);
      if (used != timeText.size() || !std::isfinite(e.time) || e.time < 0) return fail("bad time '" + timeText + "'");
    } catch (...) {
      // stod throws when there is no number at all or when it is out of range.
      return fail("bad time '" + timeText + "'");
    }
    if (!(words >> verb)) return fail("missing event after the time");
    if (verb == "back") {
      e.kind = ScriptEvent::Kind::Back;
    } else if (verb == "background" || verb == "foreground") {
      e.kind = verb == "background" ? ScriptEvent::Kind::Background : ScriptEvent::Kind::Foreground;
    } else if (verb == "down" || verb == "move" || verb == "up") {
      float x, y;
      if (!(words >> x >> y) || !std::isfinite(x) || !std::isfinite(y)) return fail("expected X Y after '" + verb + "'");
      e.pointer.kind = verb == "down" ? PointerEvent::Kind::Down
                       : verb == "up" ? PointerEvent::Kind::Up
                                      : PointerEvent::Kind::Move;
      e.pointer.position = {x, y};
    } else {
      return fail("unknown event '" + verb + "' (expected down, move, up, back, background or foreground)");
    }
    std::string extra;
    if (words >> extra) return fail("unexpected '" + extra + "' at the end of the line");
    out.push_back(e);
  }
  // ScriptDriver stops at the first event that is not yet due, so it needs this order. Stability
  // matters for a down and an up at the same time: swapped, the up would find no press and be
  // skipped.
  std::stable_sort(out.begin(), out.end(), [](const ScriptEvent& a, const ScriptEvent& b) { return a.time < b.time; });
  return true;
}

}  // namespace engine
