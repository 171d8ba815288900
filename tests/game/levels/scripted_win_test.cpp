// Levels 1 and 5 won by the pointer scripts in tools/play, replayed frame by frame as the headless
// runner replays them, on the two screen shapes the scripts are made for: the win must be reported to
// the analytics stand-in as a successful "level_end", with three stars (the script plays as briskly as
// the star thresholds ask). A change of layout that breaks a script fails here.
#include <gtest/gtest.h>

#include "engine/input/input_script.h"
#include "level_scene_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

struct Play {
  const char* level;
  int width, height;
  std::string Name() const {
    return std::string("Level") + level + "At" + std::to_string(width) + "x" + std::to_string(height);
  }
  friend void PrintTo(const Play& p, std::ostream* os) { *os << p.Name(); }
};

class ScriptedWinTest : public level_test::LevelTest, public testing::WithParamInterface<Play> {};

TEST_P(ScriptedWinTest, TheLevelIsWonAndReportedAsASuccess) {
  const Play& p = GetParam();
  std::string name = std::string("level") + p.level + "_win_" + std::to_string(p.width) + "x" + std::to_string(p.height) + ".txt";
  std::string path = std::string(PUTAWAY_TEST_DATA) + "/../../../tools/play/" + name;
  std::vector<engine::ScriptEvent> script;
  std::string error;
  ASSERT_TRUE(engine::ParseInputScript(test_support::ReadFile(path), name, script, error)) << error << " " << path;
  ASSERT_FALSE(script.empty()) << path;

  BootLevels(p.width, p.height);
  Open(p.level);
  const long frames = std::lround((script.back().time + 2.5) / kStep);
  std::size_t next = 0;
  for (long frame = 0; frame < frames; ++frame) {
    double runTime = static_cast<double>(frame) * kStep;
    while (next < script.size() && script[next].time <= runTime + 1e-9) World().Input().Push(script[next++].pointer);
    World().Frame(kStep);
  }
  auto ends = game_test::ReadRecords(Analytics(), "name", "level_end");
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(ends[0]["parameters"][4]["name"], "success");
  EXPECT_EQ(ends[0]["parameters"][4]["value"], 1);
  EXPECT_EQ(ends[0]["parameters"][6]["value"], std::atoi(p.level));  // level
  // A brisk, clean solve like the script's earns three stars, kept in the progress list.
  EXPECT_EQ(services.player->GetDataLevel()[static_cast<std::size_t>(std::atoi(p.level) - 1)], 3);
}

INSTANTIATE_TEST_SUITE_P(Levels, ScriptedWinTest,
                         testing::Values(Play{"1", 1280, 720}, Play{"1", 2340, 1080}, Play{"5", 1280, 720},
                                         Play{"5", 2340, 1080}),
                         [](const auto& info) { return info.param.Name(); });

}  // namespace
