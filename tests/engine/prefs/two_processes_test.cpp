// Two processes flushing one store directory at the same time. The game refuses a second run on a
// data directory in use (engine/platform/data_dir_lock.h); this is the store's own line of defence
// for whatever else opens the directory: each process writes its own temp file, so neither ever
// renames the other's half-written bytes into place.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/core/log.h"
#include "engine/prefs/preference_store.h"
#include "engine/prefs/prefs_file.h"
#include "support/temp_dir.h"

using engine::PreferenceStore;
using test_support::TempDir;

namespace {

// Flushes `rounds` times, a new value each time; returns how many flushes succeeded.
int FlushRounds(const std::filesystem::path& dir, const std::string& who, int rounds) {
  engine::LogCapture quiet;
  PreferenceStore store(dir);
  int ok = 0;
  for (int i = 1; i <= rounds; ++i) {
    store.SetInt(who, i);
    store.SetString(who + "-text", std::string(static_cast<std::size_t>(200 + i % 300), 'x'));
    if (store.Flush()) ++ok;
  }
  return ok;
}

TEST(PreferenceStoreTwoProcesses, ConcurrentFlushesNeverRenameAHalfWrittenFileIntoPlace) {
  TempDir dir;
  constexpr int kRounds = 300;
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) ::_exit(FlushRounds(dir.Path(), "child", kRounds) > 0 ? 0 : 1);
  FlushRounds(dir.Path(), "parent", kRounds);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));

  // A damaged copy would be a temp file written by both at once and renamed over the live file.
  int damaged = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
    if (entry.path().filename().string().find(".damaged-") != std::string::npos) ++damaged;
  EXPECT_EQ(damaged, 0);
  std::string bytes = test_support::ReadFile(dir / PreferenceStore::kFileName);
  EXPECT_TRUE(engine::prefs_file::Decode(bytes).ok);
}

}  // namespace
