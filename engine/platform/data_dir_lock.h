// One game process per data directory. Two processes on one directory would interleave their flushes
// of the preference store and the remote-configuration cache and lose each other's values, so the
// first takes an exclusive lock on "putaway.lock" in the directory and holds it for the run; a second
// is refused with one line naming the directory and the holder. The lock is the kernel's (flock): it
// goes with the process however the process ends, so a crash never leaves the directory locked.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace engine {

class DataDirectoryLock {
 public:
  static constexpr const char* kFileName = "putaway.lock";

  // The lock on `directory` (which must exist), or nullptr with one line in `error`.
  static std::unique_ptr<DataDirectoryLock> Acquire(const std::filesystem::path& directory, std::string& error);
  ~DataDirectoryLock();
  DataDirectoryLock(const DataDirectoryLock&) = delete;
  DataDirectoryLock& operator=(const DataDirectoryLock&) = delete;

 private:
  explicit DataDirectoryLock(int fd) : fd(fd) {}
  int fd;
};

}  // namespace engine
