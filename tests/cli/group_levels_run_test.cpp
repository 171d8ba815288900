// Each level won through the binary, as a player would: a fresh data directory, the boot scene
// (consent agreed), the level opened with --scene, and a pointer script that drags every object to its
// place through the real input path. The win must reach the analytics record as "level_end" with
// success 1 for that level.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "support/process_temp.h"

namespace {

struct WinRun {
  const char* level;
  double seconds;  // the script's last release plus time for the HUD's report
  std::string Name() const { return std::string("Level") + level; }
  friend void PrintTo(const WinRun& r, std::ostream* os) { *os << r.Name(); }
};

class GroupLevelRun : public testing::TestWithParam<WinRun> {};

TEST_P(GroupLevelRun, IsWonByItsScriptAndReportedAsALevelEndWithSuccess) {
  const WinRun& r = GetParam();
  const std::string dir = test_support::ProcessTempDir() + "group-level-" + r.level;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string script = std::string(PUTAWAY_TEST_DATA) + "/levels/win_" + r.level + ".txt";
  std::string cmd = std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ") + PUTAWAY_BINARY +
                    " --headless --scene " + r.level + " --seconds " + std::to_string(r.seconds) + " --data-dir " + dir +
                    " --input-script " + script + " >/dev/null 2>&1";
  ASSERT_EQ(WEXITSTATUS(std::system(cmd.c_str())), 0);

  std::ifstream in(dir + "/analytics.jsonl");
  int ends = 0, wins = 0;
  for (std::string line; std::getline(in, line);) {
    auto event = nlohmann::json::parse(line);
    if (event["name"] != "level_end") continue;
    ++ends;
    int level = -1, success = -1;
    for (const auto& p : event["parameters"]) {
      if (p["name"] == "level") level = p["value"];
      if (p["name"] == "success") success = p["value"];
    }
    EXPECT_EQ(level, std::stoi(r.level));
    if (success == 1) ++wins;
  }
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(wins, 1);
}

INSTANTIATE_TEST_SUITE_P(Levels, GroupLevelRun,
                         testing::Values(WinRun{"1", 25}, WinRun{"2", 23}, WinRun{"3", 25}, WinRun{"4", 24}, WinRun{"5", 29},
                                         WinRun{"6", 26}, WinRun{"7", 27}),
                         [](const auto& info) { return info.param.Name(); });

}  // namespace
