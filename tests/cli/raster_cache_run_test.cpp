// The rasters a run keeps in its data directory: a later launch draws the same picture from them, and
// PUTAWAY_RASTER_CACHE=off keeps none.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "support/process_temp.h"
#include "support/temp_dir.h"

namespace {

using test_support::ReadFile;

namespace fs = std::filesystem;

int Shoot(const std::string& env, const std::string& dataDir, const std::string& png) {
  std::string cmd = env + " SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + PUTAWAY_BINARY +
                    " --headless --scene playground --frames 2 --data-dir " + dataDir + " --screenshot " + png +
                    " >/dev/null 2>&1";
  return WEXITSTATUS(std::system(cmd.c_str()));
}

// Each kept raster's name and when it was written.
std::map<std::string, fs::file_time_type> RasterFiles(const std::string& dataDir) {
  std::map<std::string, fs::file_time_type> files;
  if (fs::is_directory(dataDir + "/cache/rasters"))
    for (const auto& e : fs::directory_iterator(dataDir + "/cache/rasters"))
      files[e.path().filename().string()] = e.last_write_time();
  return files;
}

TEST(RasterCacheRun, ALaterLaunchDrawsTheSamePictureFromTheRastersTheFirstKept) {
  std::string dir = test_support::ProcessTempDir();
  ASSERT_EQ(Shoot("PUTAWAY_RASTER_CACHE=off", dir + "off", dir + "off.png"), 0);
  EXPECT_FALSE(fs::exists(dir + "off/cache"));

  ASSERT_EQ(Shoot("", dir + "data", dir + "first.png"), 0);
  auto kept = RasterFiles(dir + "data");
  EXPECT_GE(kept.size(), 10u);  // the playground's sprites
  for (const auto& [name, time] : kept) EXPECT_EQ(fs::path(name).extension(), ".raster") << name;
  ASSERT_EQ(Shoot("", dir + "data", dir + "later.png"), 0);
  EXPECT_TRUE(RasterFiles(dir + "data") == kept);  // read, not made and written again

  std::string off = ReadFile(dir + "off.png");
  ASSERT_FALSE(off.empty());
  EXPECT_TRUE(ReadFile(dir + "first.png") == off);
  EXPECT_TRUE(ReadFile(dir + "later.png") == off);
}

}  // namespace
