/*
 * Holds the preference values in memory and writes the whole set to disk after changes.
 * Construction loads the live file, or the backup if that fails; setters touch only memory and
 * mark the store dirty, and Tick, a pause or the destructor leads to Flush. A flush completes a
 * temporary file first, then makes a good live file the backup, then renames the new file into
 * place. A failed flush leaves the store dirty, so a later Tick tries again.
 */
#include "engine/prefs/preference_store.h"

#include <unistd.h>

#include <system_error>
#include <vector>

#include "engine/core/log.h"

namespace engine {
namespace {

// Not owned. The destructor clears it, so Main goes back to the memory-only store instead of
// handing out a destroyed one.
PreferenceStore* installedStore = nullptr;

}  // namespace

PreferenceStore::PreferenceStore() = default;

PreferenceStore::PreferenceStore(std::filesystem::path dataDirectory, FileIo& fileIo)
    : io(&fileIo), directory(std::move(dataDirectory)) {
  if (directory.empty()) {
    Log::Warning("preference store: no data directory; values are kept for this run only");
    // Load is skipped, so construction touches no file.
    return;
  }
  livePath = directory / kFileName;
  backupPath = livePath;
  backupPath += kBackupSuffix;
  tempPath = directory / TempFileName();
  Load();
}

PreferenceStore::~PreferenceStore() {
  if (installedStore == this) installedStore = nullptr;
  // The last chance for changes no tick has written. The result is dropped because nothing is left
  // to retry.
  if (dirty && !IsMemoryOnly()) Flush();
}

std::string PreferenceStore::TempFileName() {
  return std::string(kFileName) + "." + std::to_string(::getpid()) + kTempSuffix;
}

namespace {

// "prefs.dat.tmp" (the name before temp files were per process) or "prefs.dat.<digits>.tmp".
bool IsTempFileName(const std::string& name) {
  const std::string prefix = std::string(PreferenceStore::kFileName) + ".";
  const std::string suffix = PreferenceStore::kTempSuffix;
  // Prefix and suffix can share one dot, hence the - 1: "prefs.dat.tmp" has 13 characters, which
  // is 10 + 4 - 1.
  if (name.size() < prefix.size() + suffix.size() - 1 || name.compare(0, prefix.size(), prefix) != 0 ||
      name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
    return false;
  if (name == std::string(PreferenceStore::kFileName) + suffix) return true;
  // The 13-character name has returned above, so names here have at least 14 characters and the
  // subtraction cannot wrap below zero.
  const std::string middle = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
  if (middle.empty()) return false;
  for (char c : middle)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

PreferenceStore& PreferenceStore::Main() {
  static PreferenceStore memoryOnly;
  return installedStore ? *installedStore : memoryOnly;
}

void PreferenceStore::SetMain(PreferenceStore* store) { installedStore = store; }

void PreferenceStore::Load() {
  std::string error;
  // Failure is only logged, since Flush tries to create the directory again.
  if (!io->CreateDirectories(directory, error)) Log::Error("preference store: " + error);
  // A temp file is only ever a flush that did not finish (of this or an earlier process); the live
  // file or the backup is complete.
  std::error_code ec;
  // Names are collected first and removed after the walk, because it is unspecified whether a
  // directory iterator notices changes made meanwhile. Files with other process ids go too, which
  // is right only while one process uses the directory, as DataDirectoryLock arranges.
  std::vector<std::filesystem::path> stale;
  for (std::filesystem::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec))
    if (IsTempFileName(it->path().filename().string())) stale.push_back(it->path());
  for (const auto& path : stale) io->Remove(path);

  source = Source::Defaults;
  if (auto live = LoadFile(livePath)) {
    values = std::move(*live);
    source = Source::Live;
    return;
  }
  // Reached when the live file is missing, unreadable or damaged. A crash between the two renames
  // of a flush leaves just this state: a backup and no live file.
  if (auto backup = LoadFile(backupPath)) {
    values = std::move(*backup);
    source = Source::Backup;
    // Written back soon, so a live file exists again.
    dirty = true;
    Log::Warning("preference store: loaded the backup '" + backupPath.string() + "'");
  }
}

std::optional<PrefMap> PreferenceStore::LoadFile(const std::filesystem::path& path) {
  std::string error;
  bool missing = false;
  std::optional<std::string> bytes = io->ReadAll(path, error, missing);
  if (!bytes) {
    // A missing file is normal on a first run and is not logged. An unreadable one is logged but
    // left in place; only content that fails to decode is moved aside below.
    if (!missing) Log::Error("preference store: " + error);
    return std::nullopt;
  }
  prefs_file::DecodeResult decoded = prefs_file::Decode(*bytes);
  if (decoded.ok) return std::move(decoded.values);
  std::string moveError;
  std::optional<std::filesystem::path> aside = MoveAside(*io, path, moveError);
  if (aside) {
    Log::Error("preference file '" + path.string() + "' is damaged (" + decoded.error + "); moved aside to '" +
               aside->string() + "'");
  } else {
    Log::Error("preference file '" + path.string() + "' is damaged (" + decoded.error +
               "); could not move it aside: " + moveError);
  }
  return std::nullopt;
}

// A value stored under another type counts as not found, so GetInt on a key written by SetFloat
// returns the caller's default.
template <typename T>
const T* PreferenceStore::Find(std::string_view key) const {
  auto it = values.find(key);
  return it == values.end() ? nullptr : std::get_if<T>(&it->second);
}

void PreferenceStore::Set(std::string_view key, PrefValue value) {
  auto it = values.find(key);
  if (it == values.end()) {
    values.emplace(std::string(key), std::move(value));
  } else if (it->second == value) {
    return;
  } else {
    it->second = std::move(value);
  }
  dirty = true;
}

void PreferenceStore::SetInt(std::string_view key, int value) { Set(key, value); }
void PreferenceStore::SetFloat(std::string_view key, float value) { Set(key, value); }
void PreferenceStore::SetString(std::string_view key, std::string_view value) { Set(key, std::string(value)); }

int PreferenceStore::GetInt(std::string_view key, int defaultValue) const {
  const int* v = Find<int>(key);
  return v ? *v : defaultValue;
}

float PreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
  const float* v = Find<float>(key);
  return v ? *v : defaultValue;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
  const std::string* v = Find<std::string>(key);
  return v ? *v : std::string(defaultValue);
}

// True whatever the type, so a key can exist while a getter of another type still returns its
// default.
bool PreferenceStore::HasKey(std::string_view key) const { return values.find(key) != values.end(); }

void PreferenceStore::DeleteKey(std::string_view key) {
  auto it = values.find(key);
  if (it == values.end()) return;
  values.erase(it);
  dirty = true;
}

void PreferenceStore::DeleteAll() {
  if (values.empty()) return;
  values.clear();
  dirty = true;
}

// Before the temp file is renamed over the live name, a good live file becomes the backup and a
// damaged one is moved aside, so the rename never destroys the last good copy or a damaged file.
bool PreferenceStore::PrepareLiveForReplace(std::string& error) {
  std::string readError;
  bool missing = false;
  std::optional<std::string> bytes = io->ReadAll(livePath, readError, missing);
  // With no live file there is nothing to keep, and the existing backup stays untouched.
  if (missing) return true;
  // An unreadable file is handled like a damaged one: it must not become the backup, which may be
  // the last good copy.
  std::string reason = bytes ? "" : readError;
  if (bytes) {
    prefs_file::DecodeResult decoded = prefs_file::Decode(*bytes);
    // This replaces the older backup. Until Flush renames the temporary file, nothing bears the
    // live name.
    if (decoded.ok) return io->Rename(livePath, backupPath, error);
    reason = decoded.error;
  }
  std::optional<std::filesystem::path> aside = MoveAside(*io, livePath, error);
  if (!aside) return false;
  Log::Error("preference file '" + livePath.string() + "' is damaged (" + reason + "); moved aside to '" +
             aside->string() + "'");
  return true;
}

FlushResult PreferenceStore::Flush() {
  if (IsMemoryOnly()) return {false, "memory-only preference store: nothing is written"};
  if (!dirty) return {};

  FlushResult result;
  std::string error;
  std::string bytes = prefs_file::Encode(values);
  // Each branch below runs only if the steps before it worked, so the live file is not touched
  // until the temporary one is complete and synced.
  if (!io->CreateDirectories(directory, error) || !io->WriteDurable(tempPath, bytes, error)) {
    io->Remove(tempPath);
    result = {false, error};
  } else if (!PrepareLiveForReplace(error)) {
    io->Remove(tempPath);
    result = {false, error};
  } else if (!io->Rename(tempPath, livePath, error)) {
    // Put the previous good file back under the live name; the backup still holds it if this fails.
    std::string restoreError;
    // The backup goes back only when the live name is free. `restoreError` is separate, so the
    // result keeps the reason the flush failed.
    if (!io->Exists(livePath) && io->Exists(backupPath)) io->Rename(backupPath, livePath, restoreError);
    io->Remove(tempPath);
    result = {false, error};
  } else if (!io->SyncDirectory(directory, error)) {
    // The new file is in place but the rename may not survive a power cut: try again later.
    result = {false, error};
  }

  if (!result.ok) {
    // Only the first failure in a row is logged, as Tick may retry for a long time; the count
    // appears once a flush works again.
    if (failedFlushes++ == 0) Log::Warning("preference store: flush failed: " + result.error);
    return result;
  }
  if (failedFlushes > 0) {
    Log::Info("preference store: flushed again after " + std::to_string(failedFlushes) + " failed attempts");
  }
  failedFlushes = 0;
  // Cleared only after the directory sync too, so any earlier failure leaves the change waiting
  // for another attempt.
  dirty = false;
  dirtySeenAt.reset();
  return result;
}

void PreferenceStore::Tick(double realSecondsNow) {
  if (!dirty || IsMemoryOnly()) return;
  // The store does not see the clock when a value changes; the first tick after it stands in.
  if (!dirtySeenAt) dirtySeenAt = realSecondsNow;
  // The delay runs from the first tick that saw a change, not from the latest change, so a steady
  // stream of changes cannot put off the flush. After a failure that delay has already passed, and
  // `nextAttemptAt` spaces out the retries.
  if (realSecondsNow - *dirtySeenAt < kFlushDelaySeconds || realSecondsNow < nextAttemptAt) return;
  if (!Flush()) nextAttemptAt = realSecondsNow + kRetrySeconds;
}

void PreferenceStore::OnApplicationPause(bool paused) {
  // A paused application may be ended without another tick, so this waits for neither the delay
  // nor the retry time.
  if (paused && dirty && !IsMemoryOnly()) Flush();
}

}  // namespace engine
