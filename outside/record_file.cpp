/*
 * Opens the file on first need and appends flushed lines, with one `reported` flag shared by open
 * and write failures so that each object warns once at most.
 */
#include "outside/record_file.h"

#include <cerrno>
#include <cstring>

#include "engine/core/log.h"

namespace outside {

RecordFile::~RecordFile() {
  if (file) std::fclose(file);
}

bool RecordFile::Open() {
  if (file) return true;
  if (!path.empty()) file = std::fopen(path.c_str(), "a");
  // A failed open leaves `file` null, so the next Append tries again; only the warning is not
  // repeated.
  if (!file && !reported) {
    reported = true;
    engine::Log::Warning("cannot write records to '" + path + "'" +
                         (path.empty() ? std::string(" (no data directory)") : ": " + std::string(std::strerror(errno))) +
                         "; they are dropped");
  }
  return file != nullptr;
}

bool RecordFile::Append(const std::string& line) {
  if (!Open()) return false;
  const bool ok = std::fputs(line.c_str(), file) >= 0 && std::fputc('\n', file) != EOF && std::fflush(file) == 0;
  if (!ok && !reported) {
    reported = true;
    engine::Log::Warning("cannot write records to '" + path + "': " + std::strerror(errno) + "; they are dropped");
  }
  return ok;
}

}  // namespace outside
