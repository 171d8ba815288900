// The preference store against a real crash: a child process writes and flushes in a loop and is
// killed with SIGKILL, at random moments and at chosen points inside a flush (mid-write of the temp
// file, between the renames, before the directory sync). After every kill the parent loads the store
// from disk and checks that every value whose flush had returned success is there, and that what it
// finds is one whole flush, never a mixture of two. PUTAWAY_CRASH_KILLS sets the number of kills (the
// suite's default is a few hundred; the long run in .ci/run uses thousands).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/prefs/preference_store.h"
#include "support/temp_dir.h"

using engine::FileIo;
using engine::PreferenceStore;
using test_support::TempDir;

namespace {

constexpr int kRotatingKeys = 16;

// Everything the writer stores after its n-th step, so a reader can tell one whole flush from a mixture.
std::string RotatingKey(int j) { return "k" + std::to_string(j); }
std::string TextOf(int n) { return std::string(static_cast<std::size_t>(n % 97) + 1, static_cast<char>('a' + n % 26)) + std::to_string(n); }

// Where inside a flush the writer kills itself.
enum class KillPoint { None, MidTempWrite, AfterTempSynced, AfterLiveToBackup, AfterTempToLive, BeforeDirectorySync, Count };

class KillingIo : public FileIo {
 public:
  KillPoint point = KillPoint::None;
  bool armed = false;

  bool Rename(const std::filesystem::path& from, const std::filesystem::path& to, std::string& error) override {
    bool ok = FileIo::Rename(from, to, error);
    if (to.extension() == ".bak") Hit(KillPoint::AfterLiveToBackup);
    if (from.extension() == ".tmp") Hit(KillPoint::AfterTempToLive);
    return ok;
  }
  bool SyncDirectory(const std::filesystem::path& directory, std::string& error) override {
    Hit(KillPoint::BeforeDirectorySync);
    return FileIo::SyncDirectory(directory, error);
  }

 protected:
  ssize_t WriteSome(int fd, const char* data, size_t size) override {
    if (armed && point == KillPoint::MidTempWrite && size > 1) {
      ssize_t n = FileIo::WriteSome(fd, data, size / 2);
      Hit(KillPoint::MidTempWrite);
      return n;
    }
    return FileIo::WriteSome(fd, data, size);
  }
  int SyncFd(int fd) override {
    int r = FileIo::SyncFd(fd);
    Hit(KillPoint::AfterTempSynced);
    return r;
  }

 private:
  void Hit(KillPoint here) {
    if (armed && point == here) ::raise(SIGKILL);
  }
};

// The child: continues from what the store holds, one step per flush, and reports each step whose
// flush returned success on `confirm`. Never returns.
[[noreturn]] void Writer(const std::filesystem::path& dir, int confirm, KillPoint point, int killAtFlush) {
  engine::LogCapture quiet;  // the parent's output stays readable
  KillingIo io;
  io.point = point;
  PreferenceStore store(dir, io);
  int n = store.GetInt("seq", 0);
  for (int flushes = 0; flushes < 100000; ++flushes) {
    ++n;
    store.SetInt("seq", n);
    store.SetInt(RotatingKey(n % kRotatingKeys), n);
    store.SetString("text", TextOf(n));
    store.SetFloat("half", static_cast<float>(n) / 2.0f);
    io.armed = flushes == killAtFlush;
    if (store.Flush()) {
      if (::write(confirm, &n, sizeof n) != sizeof n) ::_exit(3);
    }
    if (io.armed) ::raise(SIGKILL);  // the chosen point was not on this flush's path: die right after it
  }
  ::_exit(0);
}

struct Check {
  int seq = 0;
  std::string problem;  // empty: the store is one whole flush
};

// The store on disk after a kill, checked against the writer's rule for step `seq`.
Check Inspect(const std::filesystem::path& dir) {
  Check c;
  PreferenceStore store(dir);
  c.seq = store.GetInt("seq", 0);
  if (c.seq == 0) return c;
  auto fail = [&](const std::string& what) { c.problem = "at step " + std::to_string(c.seq) + ": " + what; };
  if (store.GetString("text") != TextOf(c.seq)) fail("text is '" + store.GetString("text") + "'");
  if (store.GetFloat("half") != static_cast<float>(c.seq) / 2.0f) fail("half is " + std::to_string(store.GetFloat("half")));
  for (int j = 0; j < kRotatingKeys; ++j) {
    // The last step n <= seq with n % kRotatingKeys == j wrote this key.
    int last = c.seq - ((c.seq - j) % kRotatingKeys + kRotatingKeys) % kRotatingKeys;
    int expected = last >= 1 ? last : 0;
    if (store.GetInt(RotatingKey(j), 0) != expected)
      fail(RotatingKey(j) + " is " + std::to_string(store.GetInt(RotatingKey(j), 0)) + ", not " + std::to_string(expected));
  }
  return c;
}

int DamagedCopies(const std::filesystem::path& dir) {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    if (entry.path().filename().string().find(".damaged-") != std::string::npos) ++count;
  return count;
}

int KillsWanted() {
  const char* env = std::getenv("PUTAWAY_CRASH_KILLS");
  int n = env ? std::atoi(env) : 0;
  return n > 0 ? n : 240;
}

TEST(PreferenceStoreCrash, SigkillDuringFlushesLosesNoValueWhoseFlushSucceeded) {
  TempDir dir;
  const int kills = KillsWanted();
  std::mt19937 random(20261224);
  int lost = 0, mixed = 0, confirmedTotal = 0, chosenPointKills = 0;
  int lastConfirmed = 0;
  std::vector<std::string> problems;

  for (int k = 0; k < kills; ++k) {
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    // Every other kill lands on a chosen point inside a flush; the rest at a random moment.
    KillPoint point = KillPoint::None;
    int killAtFlush = -1;
    if (k % 2 == 0) {
      point = static_cast<KillPoint>(1 + (k / 2) % (static_cast<int>(KillPoint::Count) - 1));
      killAtFlush = static_cast<int>(random() % 4);
    }
    std::fflush(nullptr);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(pipeEnds[0]);
      Writer(dir.Path(), pipeEnds[1], point, killAtFlush);
    }
    ::close(pipeEnds[1]);
    if (point == KillPoint::None) {
      ::usleep(static_cast<useconds_t>(random() % 6000));
      ::kill(child, SIGKILL);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer was not killed (status " << status << ")";
    if (point != KillPoint::None) ++chosenPointKills;
    int n = 0;
    while (::read(pipeEnds[0], &n, sizeof n) == sizeof n) {
      lastConfirmed = std::max(lastConfirmed, n);
      ++confirmedTotal;
    }
    ::close(pipeEnds[0]);

    Check c = Inspect(dir.Path());
    if (c.seq < lastConfirmed) {
      ++lost;
      problems.push_back("kill " + std::to_string(k) + ": step " + std::to_string(lastConfirmed) +
                         " was flushed, the store holds step " + std::to_string(c.seq));
    }
    if (!c.problem.empty()) {
      ++mixed;
      problems.push_back("kill " + std::to_string(k) + ": not one whole flush " + c.problem);
    }
    // What the store holds now is where the next writer continues; a flush it finished without
    // reporting counts as confirmed from here on.
    lastConfirmed = std::max(lastConfirmed, c.seq);
  }

  std::printf("%d kills, %d lost (%d at chosen points inside a flush, %d flushes confirmed, %d mixed)\n", kills,
              lost, chosenPointKills, confirmedTotal, mixed);
  EXPECT_GE(kills, 200);
  EXPECT_GT(confirmedTotal, kills / 2) << "the writer hardly ever finished a flush: the kills test little";
  EXPECT_EQ(lost, 0);
  EXPECT_EQ(mixed, 0);
  EXPECT_EQ(DamagedCopies(dir.Path()), 0);
  for (std::size_t i = 0; i < problems.size() && i < 10; ++i) ADD_FAILURE() << problems[i];
}

}  // namespace
