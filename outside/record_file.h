// An append-only file of JSON lines in the data directory: the analytics and attribution stand-ins'
// "server". Each record is written and flushed as one line, so a crash loses at most the line being
// written and a reader never sees half a record. A file that cannot be written is reported once in the
// log and the records are dropped (the game never hears of it, as with a real peer).
#pragma once

#include <cstdio>
#include <string>

namespace outside {

class RecordFile {
 public:
  explicit RecordFile(std::string path) : path(std::move(path)) {}
  ~RecordFile();
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  const std::string& Path() const { return path; }
  // Opens the file for appending if it is not open yet; false when it cannot be.
  bool Open();
  // Appends `line` (one JSON object, no newline inside) and flushes it.
  bool Append(const std::string& line);

 private:
  std::string path;
  std::FILE* file = nullptr;
  bool reported = false;
};

}  // namespace outside
