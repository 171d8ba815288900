// The debug log. Every diagnostic line is one line of text with a level; it goes to stderr and, once
// a data directory is known, to its log file. Tests capture lines with LogCapture. The game's exact
// texts are written as they stand, so the level is kept out of the text itself.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
  bool expected = false;  // written while a capture expected errors (see LogCapture::ExpectErrors)
};

class Log {
 public:
  static void Write(LogLevel level, std::string_view text);
  static void Info(std::string_view text) { Write(LogLevel::Info, text); }
  static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
  static void Error(std::string_view text) { Write(LogLevel::Error, text); }

  // Lines are also appended to this file (opened for append); empty closes it.
  static bool SetFile(const std::string& path);
  // Lines below this level are not written to stderr (the file and captures get everything).
  static void SetStderrLevel(LogLevel level);
  static const char* LevelName(LogLevel level);
};

// While alive, records every line written (on this thread's single log). Nested captures all record.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogLine>& Lines() const { return lines; }
  bool Contains(std::string_view part) const;
  int Count(std::string_view part) const;
  int CountLevel(LogLevel level) const;
  void Clear() { lines.clear(); }
  // Silences stderr for the capture's lifetime (the default), or lets lines through.
  void PassThrough(bool on) { passThrough = on; }
  // Error lines written while this capture expects them are part of what the code under test does
  // (a bad file reported): the test suite's watcher does not count them against the test.
  void ExpectErrors(bool on = true) { expectErrors = on; }

 private:
  friend class Log;
  std::vector<LogLine> lines;
  bool passThrough = false;
  bool expectErrors = false;
};

}  // namespace engine

// Programmer misuse: stops with a message that says how to fix it.
#define PUTAWAY_ASSERT(cond, message)                                              \
  do {                                                                             \
    if (!(cond)) ::engine::detail::AssertFailed(#cond, message, __FILE__, __LINE__); \
  } while (0)

namespace engine::detail {
[[noreturn]] void AssertFailed(const char* cond, const char* message, const char* file, int line);
}
