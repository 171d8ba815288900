// The automatic player through the binary, headless, from fresh data directories: it wins levels only
// through the pointer, reports a level it cannot win with the reason, and its recorded pointer events
// replay to the same end state.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/prefs/preference_store.h"
#include "game/player/player_service.h"
#include "support/process_temp.h"
#include "support/temp_dir.h"

namespace {

using test_support::ReadFile;

struct Result {
  int code;
  std::string err;
};

std::string Tmp(const std::string& name) { return test_support::ProcessTempDir() + name; }

// A fresh data directory for each run: the consent popup, locked levels, no progress.
std::string FreshData(const std::string& name) {
  std::string dir = Tmp(name);
  std::filesystem::remove_all(dir);
  return dir;
}

Result RunPutaway(const std::string& args) {
  std::string errFile = Tmp("autoplay_stderr.txt");
  std::string cmd = std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ") + PUTAWAY_BINARY + " --headless " +
                    args + " >/dev/null 2>" + errFile;
  int status = std::system(cmd.c_str());
  return {WEXITSTATUS(status), ReadFile(errFile)};
}

bool SceneExists(const std::string& name) {
  auto index = nlohmann::json::parse(ReadFile(std::string(PUTAWAY_DEFAULT_ASSETS) + "/scenes/index.json"));
  return index["scenes"].contains(name);
}

// analytics.jsonl as (event name, parameters by name) in file order.
struct Event {
  std::string name;
  nlohmann::json params;
};
std::vector<Event> Analytics(const std::string& dataDir) {
  std::vector<Event> out;
  std::istringstream in(ReadFile(dataDir + "/analytics.jsonl"));
  for (std::string line; std::getline(in, line);) {
    if (line.empty()) continue;
    auto j = nlohmann::json::parse(line);
    Event e{j["name"], nlohmann::json::object()};
    for (auto& p : j["parameters"]) e.params[p["name"].get<std::string>()] = p["value"];
    out.push_back(e);
  }
  return out;
}

// The levels' start and end events, in order, as "start 1", "end 1 success 1", ...
std::vector<std::string> LevelEvents(const std::string& dataDir) {
  std::vector<std::string> out;
  for (const Event& e : Analytics(dataDir)) {
    if (e.name == "level_start") out.push_back("start " + e.params["level"].dump());
    if (e.name == "level_end")
      out.push_back("end " + e.params["level"].dump() + " success " + e.params["success"].dump());
  }
  return out;
}

std::vector<std::string> Expected(const std::vector<int>& levels) {
  std::vector<std::string> out;
  for (int n : levels) {
    out.push_back("start " + std::to_string(n));
    out.push_back("end " + std::to_string(n) + " success 1");
  }
  return out;
}

// The runs below start at the boot scene; they need its registry, consent and level select.
#define REQUIRE_BOOT_FLOW()                                                                  \
  if (!SceneExists("SelectLevel")) GTEST_SKIP() << "the boot scene's flow (consent, registry, " \
                                                   "level select) is not in the scene index yet"

std::string SceneOfDump(const std::string& path) { return nlohmann::json::parse(ReadFile(path))["scene"]; }

TEST(AutoPlayer, WinsTheFixtureLevelThroughThePointer) {
  REQUIRE_BOOT_FLOW();
  std::string data = FreshData("ap-fixture");
  Result r = RunPutaway("--scene 99 --autoplay --data-dir " + data + " --autoplay-report " + Tmp("ap-fixture.json"));
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.err.find("autoplay: level 99 won"), std::string::npos) << r.err;
  auto report = nlohmann::json::parse(ReadFile(Tmp("ap-fixture.json")));
  ASSERT_EQ(report["levels"].size(), 1u);
  EXPECT_TRUE(report["levels"][0]["won"].get<bool>());
  EXPECT_GE(report["levels"][0]["moves"].get<int>(), 2);  // one drag per object at least
  EXPECT_GT(report["levels"][0]["travelPixels"].get<double>(), 100);
}

// 1160 frames: the boot, the app-open ad closed, both drags and the win panel, then frames with no
// pointer at all.
TEST(AutoPlayer, RecordedEventsReplayHeadlessToTheSameDump) {
  REQUIRE_BOOT_FLOW();
  std::string script = Tmp("ap-recorded.txt");
  Result played = RunPutaway("--scene 99 --autoplay --frames 1160 --record " + script + " --data-dir " +
                      FreshData("ap-rec-a") + " --dump-scene " + Tmp("ap-rec-a.json"));
  EXPECT_EQ(played.code, 0) << played.err;
  ASSERT_NE(played.err.find("autoplay: level 99 won"), std::string::npos) << played.err;
  std::string recorded = ReadFile(script);
  EXPECT_NE(recorded.find(" down "), std::string::npos);
  EXPECT_NE(recorded.find(" move "), std::string::npos);
  Result replayed = RunPutaway("--scene 99 --frames 1160 --input-script " + script + " --data-dir " + FreshData("ap-rec-b") +
                        " --dump-scene " + Tmp("ap-rec-b.json"));
  ASSERT_EQ(replayed.code, 0) << replayed.err;
  EXPECT_EQ(ReadFile(Tmp("ap-rec-a.json")), ReadFile(Tmp("ap-rec-b.json")));
}

TEST(AutoPlayer, SameSeedSameRunByteForByte) {
  REQUIRE_BOOT_FLOW();
  auto once = [](const std::string& name) {
    Result r = RunPutaway("--scene 99 --autoplay --seed 7 --data-dir " + FreshData(name) + " --dump-scene " + Tmp(name + ".json"));
    EXPECT_EQ(r.code, 0) << r.err;
    return ReadFile(Tmp(name + ".json"));
  };
  EXPECT_EQ(once("ap-seed-a"), once("ap-seed-b"));
}

// The whole game from its first screen: consent, menu, level select, levels 1 to 7 with their ads,
// the main menu after level 7's next button.
TEST(AutoPlayer, WholeGameFromTheBootWinsEveryLevelInOrder) {
  for (int n = 1; n <= 7; ++n)
    if (!SceneExists(std::to_string(n))) GTEST_SKIP() << "level " << n << " is not in the scene index yet";
  std::string data = FreshData("ap-whole");
  Result r = RunPutaway("--autoplay --data-dir " + data + " --dump-scene " + Tmp("ap-whole.json"));
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(SceneOfDump(Tmp("ap-whole.json")), "Scenes/MainScene/Scenes/MainScene");
  EXPECT_EQ(LevelEvents(data), Expected({1, 2, 3, 4, 5, 6, 7}));
  engine::PreferenceStore store(data);
  Services::PlayerService progress(store);
  std::vector<int> stars = progress.GetDataLevel();
  ASSERT_GE(stars.size(), 7u);
  for (int n = 0; n < 7; ++n) {
    EXPECT_GE(stars[n], 1) << "level " << n + 1;
    EXPECT_LE(stars[n], 3) << "level " << n + 1;
  }
}

class EachLevelAlone : public testing::TestWithParam<int> {};

TEST_P(EachLevelAlone, WonFromItsOwnSceneOption) {
  std::string level = std::to_string(GetParam());
  if (!SceneExists(level)) GTEST_SKIP() << "level " << level << " is not in the scene index yet";
  std::string data = FreshData("ap-level-" + level);
  Result r = RunPutaway("--scene " + level + " --autoplay --data-dir " + data);
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.err.find("autoplay: level " + level + " won"), std::string::npos) << r.err;
  EXPECT_EQ(LevelEvents(data), Expected({GetParam()}));  // it stops at the level's win panel
}

INSTANTIATE_TEST_SUITE_P(Levels, EachLevelAlone, testing::Range(1, 8));

TEST(AutoPlayer, OptionsThatNeedTheAutomaticPlayerSayIt) {
  Result r = RunPutaway("--record " + Tmp("x.txt") + " --frames 1 --data-dir " + FreshData("ap-opt"));
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("--autoplay"), std::string::npos) << r.err;
  r = RunPutaway("--autoplay-levels 1,x --frames 1 --data-dir " + FreshData("ap-opt"));
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("--autoplay-levels"), std::string::npos) << r.err;
}

}  // namespace
