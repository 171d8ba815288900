// A temporary directory of this test process, removed with everything in it when the process ends.
// ctest runs each test case as a process of its own, side by side with other cases and other
// checkouts, so a fixed name under the shared temporary directory would collide and stay behind;
// this directory has a fresh name (mkdtemp) and goes at exit.
#pragma once

#include <string>

#include "support/temp_dir.h"

namespace test_support {

// "/tmp/putaway-test-XXXXXX/" (made on first use; ends with a slash).
inline std::string ProcessTempDir() {
  static const TempDir dir;
  return dir.Path().string() + "/";
}

}  // namespace test_support
