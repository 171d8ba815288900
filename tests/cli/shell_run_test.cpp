// The game from its first screen, through the binary: a fresh data directory, a pointer script that
// presses agree, then play, then card "1", and what the log, the dump and the record files then hold.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "support/process_temp.h"

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

int RunGame(const std::string& args) {
  std::string cmd = std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ") + PUTAWAY_BINARY + " " + args +
                    " >/dev/null 2>" + test_support::ProcessTempDir() + "shell_stderr.txt";
  return WEXITSTATUS(std::system(cmd.c_str()));
}

bool LevelOneExists() {
  auto index = nlohmann::json::parse(ReadAll(std::string(PUTAWAY_DEFAULT_ASSETS) + "/scenes/index.json"));
  return index["scenes"].contains("1");
}

TEST(ShellRun, AgreePlayAndCardOneWalkThePopupTheMenuTheLevelSelectAndTheLevelInOrder) {
  const std::string dir = test_support::ProcessTempDir() + "shell-flow";
  std::filesystem::remove_all(dir);
  const std::string script = test_support::ProcessTempDir() + "shell-flow.txt";
  // 1280 x 720: agree on the popup; play once the menu is up (the app-open ad of the start may
  // cover the game for a few seconds); card "1" once the level select has opened.
  std::ofstream(script) << "1.0 down 780 488\n1.05 up 780 488\n"
                           "16.0 down 640 432\n16.05 up 640 432\n"
                           "22.0 down 258 250\n22.05 up 258 250\n";
  const std::string dump = dir + "-dump.json";
  int code = RunGame("--headless --data-dir " + dir + " --seconds 28 --input-script " + script + " --dump-scene " + dump);
  const std::string log = ReadAll(dir + "/putaway.log");
  std::size_t popup = log.find("boot: consent popup shown");
  std::size_t agreed = log.find("boot: consent agreed");
  std::size_t menu = log.find("scene: Scenes/MainScene/Scenes/MainScene");
  std::size_t select = log.find("scene: SelectLevel");
  ASSERT_NE(popup, std::string::npos) << log;
  ASSERT_NE(agreed, std::string::npos) << log;
  ASSERT_NE(menu, std::string::npos) << log;
  ASSERT_NE(select, std::string::npos) << log;
  EXPECT_LT(popup, agreed);
  EXPECT_LT(agreed, menu);
  EXPECT_LT(menu, select);
  // The boot starts the attribution service.
  EXPECT_NE(ReadAll(dir + "/attribution.jsonl").find("\"kind\":\"start\""), std::string::npos);
  if (!LevelOneExists()) {
    // Until level 1 is built its card asks for a scene that is not there: a clear exit 2.
    EXPECT_EQ(code, 2);
    EXPECT_NE(ReadAll(test_support::ProcessTempDir() + "shell_stderr.txt").find("unknown scene '1'"), std::string::npos);
    return;
  }
  EXPECT_EQ(code, 0);
  std::size_t level = log.find("scene: 1");
  ASSERT_NE(level, std::string::npos) << log;
  EXPECT_LT(select, level);
  EXPECT_NE(ReadAll(dir + "/analytics.jsonl").find("level_start"), std::string::npos);
  EXPECT_NE(ReadAll(dir + "/attribution.jsonl").find("level_start"), std::string::npos);
  EXPECT_NE(ReadAll(dump).find("\"GameServices\""), std::string::npos);
}

TEST(ShellRun, ASceneThatNeedsTheServicesBootsFirstAndOpensInsteadOfTheMenu) {
  const std::string dir = test_support::ProcessTempDir() + "shell-direct";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  // A first run answers the consent (no thanks), so the second one goes straight on.
  const std::string script = test_support::ProcessTempDir() + "shell-nothanks.txt";
  std::ofstream(script) << "1.0 down 500 488\n1.05 up 500 488\n";
  ASSERT_EQ(RunGame("--headless --data-dir " + dir + " --seconds 2 --input-script " + script), 0);
  const std::string dump = dir + "-dump.json";
  ASSERT_EQ(RunGame("--headless --data-dir " + dir + " --scene SelectLevel --seconds 15 --dump-scene " + dump), 0);
  const std::string log = ReadAll(dir + "/putaway.log");
  std::size_t second = log.rfind("scene: Scenes/Entry");
  ASSERT_NE(second, std::string::npos);
  EXPECT_NE(log.find("scene: SelectLevel", second), std::string::npos) << log;
  EXPECT_EQ(log.find("scene: Scenes/MainScene", second), std::string::npos) << log;
  const std::string dumped = ReadAll(dump);
  EXPECT_NE(dumped.find("SelectLevelController"), std::string::npos);
  EXPECT_NE(dumped.find("\"GameServices\""), std::string::npos);
}

TEST(ShellRun, EscOnTheBootSceneEndsTheRun) {
  const std::string dir = test_support::ProcessTempDir() + "shell-esc";
  std::filesystem::remove_all(dir);
  const std::string script = test_support::ProcessTempDir() + "shell-esc.txt";
  std::ofstream(script) << "0.5 back\n";
  // Esc on the boot scene ends the game at once; without it the run would last its 30 seconds.
  ASSERT_EQ(RunGame("--headless --data-dir " + dir + " --seconds 30 --input-script " + script), 0);
  EXPECT_EQ(ReadAll(dir + "/putaway.log").find("scene: Scenes/MainScene"), std::string::npos);
}

TEST(ShellRun, TheBootScenesFetchReadsTheRemoteConfigFileAndReportsABrokenOneWithItsPlace) {
  const std::string dir = test_support::ProcessTempDir() + "shell-remote";
  std::filesystem::remove_all(dir);
  const std::string remote = test_support::ProcessTempDir() + "shell-remote.json";
  std::ofstream(remote) << "{\"show_app_open_ad\": tru\n";
  // The fetch fails and the game goes on with the stored or default values.
  ASSERT_EQ(RunGame("--headless --data-dir " + dir + " --seconds 3 --remote-config " + remote), 0);
  const std::string log = ReadAll(dir + "/putaway.log");
  EXPECT_NE(log.find("remote configuration: fetch failed: " + remote + ":1:"), std::string::npos) << log;
}

}  // namespace
