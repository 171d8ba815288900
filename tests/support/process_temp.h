// A temporary directory of this test process, removed with everything in it when the process ends.
// ctest runs each test case as a process of its own, side by side with other cases and other
// checkouts, so a fixed name under the shared temporary directory would collide and stay behind;
// this directory has a fresh name (mkdtemp) and goes at exit.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace test_support {

namespace detail {
struct ProcessTemp {
  std::string path;
  pid_t owner = getpid();
  ProcessTemp() {
    std::string pattern = (std::filesystem::temp_directory_path() / "putaway-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    path = pattern;
  }
  ~ProcessTemp() {
    // A forked child that exits normally runs this too; only the process that made it removes it.
    if (getpid() != owner) return;
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};
}  // namespace detail

// "/tmp/putaway-test-XXXXXX/" (made on first use; ends with a slash).
inline std::string ProcessTempDir() {
  static const detail::ProcessTemp dir;
  return dir.path + "/";
}

}  // namespace test_support
