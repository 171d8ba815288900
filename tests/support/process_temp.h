// A temporary directory of this test process. ctest runs test cases as separate processes side by side,
// so fixed file names under the shared temporary directory would collide.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

namespace test_support {

// "/tmp/putaway-PID/" (made on first use; ends with a slash).
inline std::string ProcessTempDir() {
  static const std::string dir = [] {
    std::filesystem::path p = std::filesystem::temp_directory_path() / ("putaway-" + std::to_string(getpid()));
    std::filesystem::create_directories(p);
    return p.string() + "/";
  }();
  return dir;
}

}  // namespace test_support
