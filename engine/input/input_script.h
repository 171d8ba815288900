// Input scripts for headless runs: one event a line, `TIME down|move|up X Y` (TIME in seconds of run
// time since the start, X Y in screen pixels, origin top left), `TIME background`, `TIME foreground`,
// `TIME back` (the back key: Esc on a desktop);
// `#` starts a comment. Events are ordered by time; lines with equal times keep their file order.
#pragma once

#include <string>
#include <vector>

#include "engine/input/pointer.h"

namespace engine {

struct ScriptEvent {
  double time = 0;
  enum class Kind { Pointer, Background, Foreground, Back } kind = Kind::Pointer;
  PointerEvent pointer{PointerEvent::Kind::Move, {}};
};

// Parses `text`; on an error returns false and sets `error` to "NAME:LINE: reason".
bool ParseInputScript(const std::string& text, const std::string& name, std::vector<ScriptEvent>& out,
                      std::string& error);

}  // namespace engine
