// The binary as one process among others: a second run on a data directory in use is refused, and a
// run stopped from outside (SIGTERM from the desktop, Ctrl-C) ends through the normal exit path.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.h"

namespace {

using test_support::ReadFile;
using test_support::TempDir;

// A headless run in the background, stderr to a file.
struct Background {
  pid_t pid = -1;
  std::filesystem::path err;
  ~Background() {
    if (pid > 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
  }
  // Exit status as waitpid reports it.
  int Wait() {
    int status = 0;
    ::waitpid(pid, &status, 0);
    pid = -1;
    return status;
  }
};

void Start(Background& run, const std::vector<std::string>& args, const std::filesystem::path& err) {
  run.err = err;
  std::vector<std::string> all{PUTAWAY_BINARY};
  all.insert(all.end(), args.begin(), args.end());
  run.pid = ::fork();
  ASSERT_GE(run.pid, 0);
  if (run.pid == 0) {
    int fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(fd, 2);
    int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
}

// Waits until the run holds the data directory's lock (it writes its process id into the lock file).
bool WaitForLock(const TempDir& data, pid_t pid) {
  const std::string expected = std::to_string(pid) + "\n";
  for (int i = 0; i < 1000; ++i) {
    if (ReadFile(data / "putaway.lock") == expected) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

std::vector<std::string> LongRun(const TempDir& data) {
  return {"--headless", "--scene", "Scenes/Entry", "--frames", "100000000", "--data-dir", data.Path().string()};
}

TEST(DataDirectory, ASecondRunOnADirectoryInUseExitsTwoWithOneLine) {
  TempDir data, out;
  Background first;
  Start(first, LongRun(data), out / "first.txt");
  ASSERT_TRUE(WaitForLock(data, first.pid)) << ReadFile(first.err);

  Background second;
  Start(second, {"--headless", "--frames", "1", "--data-dir", data.Path().string()}, out / "second.txt");
  int status = second.Wait();
  std::string err = ReadFile(out / "second.txt");
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 2) << err;
  EXPECT_NE(err.find("is in use by another putaway (process " + std::to_string(first.pid) + ")"), std::string::npos)
      << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;

  // The lock goes with its holder, however it ends.
  ::kill(first.pid, SIGKILL);
  first.Wait();
  Background third;
  Start(third, {"--headless", "--frames", "1", "--data-dir", data.Path().string()}, out / "third.txt");
  status = third.Wait();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadFile(out / "third.txt");
}

struct StopCase {
  friend void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  int signal;
  int code;
};

class StopSignal : public testing::TestWithParam<StopCase> {};

TEST_P(StopSignal, EndsAHeadlessRunThroughItsExitPathWithTheDocumentedCode) {
  TempDir data, out;
  Background run;
  Start(run, LongRun(data), out / "err.txt");
  ASSERT_TRUE(WaitForLock(data, run.pid)) << ReadFile(run.err);
  ::kill(run.pid, GetParam().signal);
  int status = run.Wait();
  std::string err = ReadFile(out / "err.txt");
  // Exited by itself (the flush at exit ran), not killed by the signal.
  ASSERT_TRUE(WIFEXITED(status)) << "status " << status << ": " << err;
  EXPECT_EQ(WEXITSTATUS(status), GetParam().code) << err;
  EXPECT_NE(err.find(std::string("stopped by ") + GetParam().name + "; saving and exiting"), std::string::npos) << err;
  EXPECT_NE(ReadFile(data / "putaway.log").find("stopped by"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Signals, StopSignal,
                         testing::Values(StopCase{"SIGTERM", SIGTERM, 143}, StopCase{"SIGINT", SIGINT, 130}),
                         [](const testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

}  // namespace
