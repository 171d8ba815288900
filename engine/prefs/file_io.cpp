/*
 * Wraps the file calls so that a failed read, write, rename or sync comes back as a return value
 * with a message naming the path. Raw writes and syncs go through virtual functions, so a subclass
 * can make them fail inside the real loops. Replacing a file durably takes several calls in order,
 * which is up to the caller: WriteDurable to a temporary name, Rename over the final name, then
 * SyncDirectory.
 */
#include "engine/prefs/file_io.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {
namespace {

// `err` arrives by value because building the text may itself change errno. For the same reason
// callers make the message before they close the descriptor.
std::string ErrnoText(const char* what, const std::filesystem::path& path, int err) {
  return std::string(what) + " '" + path.string() + "': " + std::strerror(err);
}

// Files bigger than this are not a preference store or a device id; refusing them keeps a damaged
// length from turning into a huge allocation.
constexpr off_t kMaxFileSize = 64 * 1024 * 1024;

}  // namespace

std::optional<std::string> FileIo::ReadAll(const std::filesystem::path& path, std::string& error,
                                           bool& missing) {
  missing = false;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    // Only ENOENT counts as missing. A file that exists but cannot be opened, for lack of
    // permission for example, stays distinct, so callers do not take it for a first run.
    missing = errno == ENOENT;
    error = ErrnoText("cannot open", path, errno);
    return std::nullopt;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    error = ErrnoText("cannot stat", path, errno);
    ::close(fd);
    return std::nullopt;
  }
  if (info.st_size > kMaxFileSize) {
    error = "file '" + path.string() + "' is too large";
    ::close(fd);
    return std::nullopt;
  }
  std::string data;
  char buffer[16384];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    // A signal arrived before any data was read; the read is simply repeated.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = ErrnoText("cannot read", path, errno);
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    data.append(buffer, static_cast<size_t>(n));
    // The file may grow after fstat, so the limit is checked again on the bytes really read.
    if (static_cast<off_t>(data.size()) > kMaxFileSize) {
      error = "file '" + path.string() + "' is too large";
      ::close(fd);
      return std::nullopt;
    }
  }
  ::close(fd);
  return data;
}

ssize_t FileIo::WriteSome(int fd, const char* data, size_t size) { return ::write(fd, data, size); }

int FileIo::SyncFd(int fd) { return ::fsync(fd); }

bool FileIo::WriteDurable(const std::filesystem::path& path, std::string_view data, std::string& error) {
  // An existing file is emptied at once, so callers write to a temporary name and not to their
  // only good copy. Mode 0600 applies only when the file is created.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    error = ErrnoText("cannot create", path, errno);
    return false;
  }
  size_t done = 0;
  while (done < data.size()) {
    // write may take fewer bytes than offered. If the first call takes 60 of 100, the next one
    // offers 40 from offset 60.
    ssize_t n = WriteSome(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = ErrnoText("cannot write", path, errno);
      ::close(fd);
      return false;
    }
    if (n == 0) {
      // write(2) returning 0 for a non-empty buffer makes no progress; retrying would spin forever.
      error = "short write to '" + path.string() + "': " + std::to_string(done) + " of " +
              std::to_string(data.size()) + " bytes written";
      ::close(fd);
      return false;
    }
    done += static_cast<size_t>(n);
  }
  // The data must be on disk before the caller renames the file; otherwise a power cut could leave
  // the final name with incomplete content.
  if (SyncFd(fd) != 0) {
    error = ErrnoText("cannot sync", path, errno);
    ::close(fd);
    return false;
  }
  // close can report a deferred write error (network file systems); it counts as a failed write.
  if (::close(fd) != 0) {
    error = ErrnoText("cannot close", path, errno);
    return false;
  }
  return true;
}

bool FileIo::Rename(const std::filesystem::path& from, const std::filesystem::path& to, std::string& error) {
  if (::rename(from.c_str(), to.c_str()) != 0) {
    error = ErrnoText("cannot rename", from, errno) + " to '" + to.string() + "'";
    return false;
  }
  return true;
}

bool FileIo::Remove(const std::filesystem::path& path) { return ::unlink(path.c_str()) == 0; }

bool FileIo::Exists(const std::filesystem::path& path) {
  struct stat info {};
  // lstat does not follow links, so a link to nowhere still counts as a name in use and MoveAside
  // will not rename over it.
  return ::lstat(path.c_str(), &info) == 0;
}

bool FileIo::SyncDirectory(const std::filesystem::path& directory, std::string& error) {
  int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    error = ErrnoText("cannot open directory", directory, errno);
    return false;
  }
  bool ok = SyncFd(fd) == 0;
  if (!ok) error = ErrnoText("cannot sync directory", directory, errno);
  ::close(fd);
  return ok;
}

bool FileIo::CreateDirectories(const std::filesystem::path& directory, std::string& error) {
  std::error_code code;
  // A directory that already exists is not an error here.
  std::filesystem::create_directories(directory, code);
  if (code) {
    error = "cannot create directory '" + directory.string() + "': " + code.message();
    return false;
  }
  return true;
}

FileIo& DefaultFileIo() {
  static FileIo io;
  return io;
}

std::optional<std::filesystem::path> MoveAside(FileIo& io, const std::filesystem::path& path, std::string& error) {
  for (int n = 1; n < 1000; ++n) {
    std::filesystem::path target = path;
    target += ".damaged-" + std::to_string(n);
    // With ".damaged-1" and ".damaged-2" taken, the file becomes ".damaged-3". Once all 999 names
    // are in use it stays where it is and the caller gets an error.
    if (io.Exists(target)) continue;
    if (!io.Rename(path, target, error)) return std::nullopt;
    return target;
  }
  error = "too many damaged copies beside '" + path.string() + "'";
  return std::nullopt;
}

}  // namespace engine
