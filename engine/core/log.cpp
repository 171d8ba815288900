/*
 * Turns each log call into one flat line and hands it to the live captures, then to stderr and the
 * log file if they apply. All of them hang off one shared state: captures enter and leave its list
 * as they are built and destroyed, and a capture can keep a line off stderr but not out of the
 * file. Failed assertions bypass this path and end the process.
 */
#include "engine/core/log.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace engine {
namespace {

struct LogState {
  std::FILE* file = nullptr;
  LogLevel stderrLevel = LogLevel::Info;  // debug lines go to the file and captures only
  std::vector<LogCapture*> captures;
};

// Built on first use, so logging works even from another file's static initialiser.
LogState& State() {
  static LogState state;
  return state;
}

}  // namespace

const char* Log::LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "info";
}

void Log::Write(LogLevel level, std::string_view text) {
  LogState& state = State();
  // One line per call: a newline inside the text would split a record in the file.
  std::string line(text);
  std::replace(line.begin(), line.end(), '\n', ' ');
  bool toStderr = level >= state.stderrLevel;
  bool expected = false;
  // Settled over all captures before any line is stored, so an outer capture also records a line
  // as expected when only an inner one expects errors.
  for (LogCapture* capture : state.captures) expected = expected || capture->expectErrors;
  for (LogCapture* capture : state.captures) {
    capture->lines.push_back({level, line, expected});
    // One capture that does not pass lines through is enough to silence stderr, whatever the
    // others say.
    if (!capture->passThrough) toStderr = false;
  }
  if (toStderr) std::fprintf(stderr, "[%s] %s\n", LevelName(level), line.c_str());
  if (state.file) {
    std::fprintf(state.file, "[%s] %s\n", LevelName(level), line.c_str());
    // Flushed per line so that the lines before an abort are already out of the stdio buffer.
    std::fflush(state.file);
  }
}

bool Log::SetFile(const std::string& path) {
  LogState& state = State();
  // The old file is closed first, so a failed open leaves no log file at all.
  if (state.file) std::fclose(state.file);
  state.file = nullptr;
  if (path.empty()) return true;
  state.file = std::fopen(path.c_str(), "a");
  return state.file != nullptr;
}

void Log::SetStderrLevel(LogLevel level) { State().stderrLevel = level; }

LogCapture::LogCapture() { State().captures.push_back(this); }

LogCapture::~LogCapture() {
  auto& list = State().captures;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

bool LogCapture::Contains(std::string_view part) const { return Count(part) > 0; }

// Counts lines, not occurrences: a line holding the text twice adds one, and an empty part matches
// every line.
int LogCapture::Count(std::string_view part) const {
  return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const LogLine& l) {
    return l.text.find(part) != std::string::npos;
  }));
}

int LogCapture::CountLevel(LogLevel level) const {
  return static_cast<int>(
      std::count_if(lines.begin(), lines.end(), [&](const LogLine& l) { return l.level == level; }));
}

namespace detail {
void AssertFailed(const char* cond, const char* message, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: assertion '%s' failed: %s\n", file, line, cond, message);
  std::abort();
}
}  // namespace detail

}  // namespace engine
