// A copy of the game's assets made of links to the real files, with one file replaced: a test runs
// the binary with --assets on it to change one config or scene without copying the rest.
#pragma once

#include <filesystem>
#include <iterator>
#include <string>

#include "support/temp_dir.h"

namespace test_support {

// Only the folders on the replaced file's path are real directories under `root`.
inline void LinkAssetsWith(const std::filesystem::path& root, const std::string& replaced, const std::string& bytes) {
  namespace fs = std::filesystem;
  const fs::path real = PUTAWAY_DEFAULT_ASSETS;
  const fs::path relative = replaced;
  fs::path from = real, to = root;
  fs::create_directories(to);
  for (auto part = relative.begin(); part != relative.end(); ++part) {
    for (const auto& entry : fs::directory_iterator(from))
      if (entry.path().filename() != *part) fs::create_symlink(entry.path(), to / entry.path().filename());
    from /= *part;
    to /= *part;
    if (std::next(part) != relative.end()) fs::create_directory(to);
  }
  WriteFile(to, bytes);
}

}  // namespace test_support
