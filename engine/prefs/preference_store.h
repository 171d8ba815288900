// The preference store: integers, floats and texts by key, read and written in memory and flushed
// to one file in the data directory. A flush never leaves the disk without a complete store: the
// new bytes go to a temp file that is fsynced, the previous good file becomes the backup, the temp
// file is renamed over the live name and the directory is fsynced. Loading tries the live file, then
// the backup, then starts empty; a damaged file is moved aside, never overwritten or read as values.
//
// The frame loop drives the automatic flushes: Tick() every frame (a change reaches the disk about
// a second after it was made), OnApplicationPause(true) on focus loss or going to the background,
// Flush() at exit. Types are kept apart: reading an integer key as text gives the default.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/prefs/file_io.h"
#include "engine/prefs/prefs_file.h"

namespace engine {

struct FlushResult {
  bool ok = true;
  std::string error;
  explicit operator bool() const { return ok; }
};

class PreferenceStore {
 public:
  enum class Source { Memory, Defaults, Live, Backup };

  // A memory-only store: values live for the run and a flush reports that nothing can be written.
  PreferenceStore();
  // Loads the store kept in `dataDirectory` (created when missing). An empty path makes a
  // memory-only store, with a warning.
  explicit PreferenceStore(std::filesystem::path dataDirectory, FileIo& io = DefaultFileIo());
  // Flushes pending changes.
  ~PreferenceStore();
  PreferenceStore(const PreferenceStore&) = delete;
  PreferenceStore& operator=(const PreferenceStore&) = delete;

  void SetInt(std::string_view key, int value);
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);
  int GetInt(std::string_view key, int defaultValue = 0) const;
  float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
  std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();

  // Writes the values now if anything changed since the last good flush. On failure memory and
  // the files on disk stay as they were, and a later flush (or Tick) tries again.
  FlushResult Flush();
  // Frame-loop hook with the real (unscaled, never paused) time in seconds.
  void Tick(double realSecondsNow);
  // Focus loss, background and the like: flushes on the way out, nothing on the way back.
  void OnApplicationPause(bool paused);

  bool HasUnsavedChanges() const { return dirty; }
  Source LoadedFrom() const { return source; }
  bool IsMemoryOnly() const { return source == Source::Memory; }
  // Empty for a memory-only store.
  const std::filesystem::path& FilePath() const { return livePath; }

  // File names inside the data directory.
  static constexpr const char* kFileName = "prefs.dat";
  static constexpr const char* kBackupSuffix = ".bak";
  static constexpr const char* kTempSuffix = ".tmp";
  // This process's temp file, "prefs.dat.<pid>.tmp": two processes flushing into one directory must
  // never write into each other's half-finished file.
  static std::string TempFileName();
  // A change is flushed once it has waited this long; a failed automatic flush is retried after
  // kRetrySeconds.
  static constexpr double kFlushDelaySeconds = 1.0;
  static constexpr double kRetrySeconds = 2.0;

  // The run's store for code that has no other way to reach it (the game's services). Without an
  // installed store this is a memory-only one.
  static PreferenceStore& Main();
  static void SetMain(PreferenceStore* store);

 private:
  void Load();
  // The values of one file, or nullopt (a damaged file is moved aside and logged).
  std::optional<PrefMap> LoadFile(const std::filesystem::path& path);
  bool PrepareLiveForReplace(std::string& error);
  void Set(std::string_view key, PrefValue value);
  template <typename T>
  const T* Find(std::string_view key) const;

  FileIo* io = nullptr;
  std::filesystem::path directory;
  std::filesystem::path livePath;
  std::filesystem::path backupPath;
  std::filesystem::path tempPath;
  PrefMap values;
  Source source = Source::Memory;
  bool dirty = false;
  std::optional<double> dirtySeenAt;
  double nextAttemptAt = 0.0;
  int failedFlushes = 0;
};

}  // namespace engine
