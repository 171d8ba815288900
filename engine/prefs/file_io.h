// The few file operations a crash-safe store needs, behind one seam. The store and the device id go
// through FileIo so a test can make a write fail (disk full, I/O error, a write that stops short)
// inside the real write path and check that nothing good is lost. The POSIX implementation works on
// desktop Linux and on the phone platforms alike.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>

namespace engine {

class FileIo {
 public:
  virtual ~FileIo() = default;

  // The whole file, or nullopt with `error` set (a missing file sets `missing`).
  virtual std::optional<std::string> ReadAll(const std::filesystem::path& path, std::string& error,
                                             bool& missing);
  // Creates or truncates `path`, writes every byte, fsyncs and closes it. False with `error` set on
  // any failure; the caller owns removing a half-written file.
  virtual bool WriteDurable(const std::filesystem::path& path, std::string_view data, std::string& error);
  // Atomic replace of `to` by `from` (same directory).
  virtual bool Rename(const std::filesystem::path& from, const std::filesystem::path& to, std::string& error);
  virtual bool Remove(const std::filesystem::path& path);
  virtual bool Exists(const std::filesystem::path& path);
  // Makes completed renames in `directory` durable.
  virtual bool SyncDirectory(const std::filesystem::path& directory, std::string& error);
  virtual bool CreateDirectories(const std::filesystem::path& directory, std::string& error);

 protected:
  // One write(2) call; tests override it to return short counts or fail with an errno.
  virtual ssize_t WriteSome(int fd, const char* data, size_t size);
  virtual int SyncFd(int fd);
};

// The process-wide default (plain POSIX calls).
FileIo& DefaultFileIo();

// Moves a damaged file aside under a new name beside it ("<name>.damaged-<n>", the first n not in
// use), so it is never overwritten. Returns the new path, or nullopt with `error`.
std::optional<std::filesystem::path> MoveAside(FileIo& io, const std::filesystem::path& path, std::string& error);

}  // namespace engine
