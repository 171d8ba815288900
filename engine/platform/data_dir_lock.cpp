/*
 * Lets one process at a time use a data directory, by holding an exclusive lock on a file inside
 * it. Acquire opens the file, tries the lock without waiting and records the process id; the
 * returned object owns the descriptor, and closing it gives the lock up. The system also drops the
 * lock when the process dies, so a leftover file blocks nobody.
 */
#include "engine/platform/data_dir_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

std::unique_ptr<DataDirectoryLock> DataDirectoryLock::Acquire(const std::filesystem::path& directory,
                                                              std::string& error) {
  const std::filesystem::path path = directory / kFileName;
  // Close-on-exec: a program the game starts (the address opener) must not inherit the lock.
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = "cannot lock the data directory '" + directory.string() + "': " + std::strerror(errno);
    return nullptr;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Saved at once, because the calls below can overwrite errno.
    const int why = errno;
    if (why == EWOULDBLOCK) {
      // The holder wrote its process id; it is only for the message.
      char text[32] = {};
      ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
      std::string holder;
      // "4711\n" yields "4711". A failed read (n is -1) or an empty file leaves holder empty, and
      // the message omits the process.
      for (ssize_t i = 0; i < n && text[i] >= '0' && text[i] <= '9'; ++i) holder += text[i];
      error = "the data directory '" + directory.string() + "' is in use by another putaway" +
              (holder.empty() ? std::string() : " (process " + holder + ")") +
              "; close it or give another --data-dir";
    } else {
      error = "cannot lock the data directory '" + directory.string() + "': " + std::strerror(why);
    }
    ::close(fd);
    return nullptr;
  }
  const std::string pid = std::to_string(::getpid()) + "\n";
  // Done only once the lock is held, so a process that loses the race can't erase the holder's id.
  if (::ftruncate(fd, 0) == 0) {
    [[maybe_unused]] ssize_t written = ::pwrite(fd, pid.data(), pid.size(), 0);
  }
  return std::unique_ptr<DataDirectoryLock>(new DataDirectoryLock(fd));
}

DataDirectoryLock::~DataDirectoryLock() { ::close(fd); }

}  // namespace engine
