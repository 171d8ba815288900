#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "fuzz/fuzz_target.h"

namespace fuzz {

namespace {

// A fresh directory per process (the suite replays several targets side by side, and a fuzzer may
// run beside them), gone when the process ends normally so that runs leave nothing behind.
struct ScratchDir {
  std::filesystem::path path;
  pid_t owner = getpid();
  ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "putaway-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    path = pattern;
  }
  ~ScratchDir() {
    if (getpid() != owner) return;  // a forked child leaves its parent's directory alone
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

}  // namespace

std::string ScratchFile(const std::string& name) {
  static const ScratchDir dir;
  return (dir.path / name).string();
}

void WriteScratch(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

}  // namespace fuzz
