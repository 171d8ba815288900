// The binary itself, headless: arguments, exit codes, dump and screenshot.
#include <gtest/gtest.h>

#include "support/linked_assets.h"
#include "support/process_temp.h"
#include "support/temp_dir.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace {

using test_support::ReadFile;

struct Result {
  int code;
  std::string err;
  std::string out;
};

// Runs putaway with `args`; stdout and stderr are captured.
Result RunPutaway(const std::string& args) {
  std::string outFile = test_support::ProcessTempDir() + "cli_stdout.txt";
  std::string errFile = test_support::ProcessTempDir() + "cli_stderr.txt";
  std::string cmd = std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ") + PUTAWAY_BINARY + " " + args +
                    " >" + outFile + " 2>" + errFile;
  int status = std::system(cmd.c_str());
  return {WEXITSTATUS(status), ReadFile(errFile), ReadFile(outFile)};
}

std::string Tmp(const std::string& name) { return test_support::ProcessTempDir() + name; }

TEST(CommandLine, HelpPrintsUsageAndExitsZero) {
  for (const char* args : {"--help", "-h"}) {
    Result r = RunPutaway(args);
    EXPECT_EQ(r.code, 0) << args;
    EXPECT_EQ(r.out.rfind("usage: putaway ", 0), 0u) << args << ": " << r.out;
    // Every option is in the usage text.
    for (const char* option : {"--headless", "--scene", "--seconds", "--frames", "--fixed-dt", "--data-dir",
                               "--input-script", "--dump-scene", "--screenshot", "--window", "--safe-area",
                               "--cutout", "--offline", "--remote-config", "--seed", "--assets", "--help"})
      EXPECT_NE(r.out.find(option), std::string::npos) << option;
    EXPECT_EQ(r.err, "") << args;
  }
}

struct BadArgs {
  friend void PrintTo(const BadArgs& c, std::ostream* os) { *os << '"' << c.args << '"'; }
  const char* args;
  const char* message;
};

class BadArguments : public testing::TestWithParam<BadArgs> {};

TEST_P(BadArguments, ExitTwoWithOneClearLine) {
  Result r = RunPutaway(std::string("--headless ") + GetParam().args + " --data-dir " + Tmp("cli-data"));
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find(GetParam().message), std::string::npos) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

INSTANTIATE_TEST_SUITE_P(Table, BadArguments,
                         testing::Values(BadArgs{"--scene no-such-scene", "no-such-scene"},
                                         BadArgs{"--frames -3", "--frames"}, BadArgs{"--seconds abc", "--seconds"},
                                         BadArgs{"--window 10", "--window"}, BadArgs{"--bogus", "--bogus"},
                                         BadArgs{"--seconds 1 --frames 2", "not both"},
                                         BadArgs{"--input-script /no/such/file", "input script"},
                                         BadArgs{"--safe-area 1,2,3", "--safe-area"},
                                         // Values that parse but would make a run that never ends.
                                         BadArgs{"--seconds 1e300", "--seconds needs"},
                                         BadArgs{"--fixed-dt 1e-300", "--fixed-dt needs"},
                                         BadArgs{"--frames 9223372036854775808", "--frames needs"},
                                         BadArgs{"--seconds 1000000 --fixed-dt 0.0001", "more than 1000000000 frames"}),
                         [](const testing::TestParamInfo<BadArgs>& info) {
                           std::string name;
                           for (char c : std::string(info.param.args))
                             if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                           return name;
                         });

TEST(CommandLine, BrokenSceneFileExitsTwoWithItsPlace) {
  std::string scene = Tmp("broken.json");
  std::ofstream(scene) << "{\"objects\": [\n {\"name\": \"A\", \"components\": [{\"type\": \"Nope\"}]}\n]}";
  Result r = RunPutaway("--headless --frames 1 --scene " + scene + " --data-dir " + Tmp("cli-data"));
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("broken.json:2:"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("unknown component type 'Nope'"), std::string::npos) << r.err;
}

TEST(CommandLine, HeadlessRunWritesDumpAndScreenshotOfTheScene) {
  std::filesystem::remove(Tmp("d.json"));
  std::filesystem::remove(Tmp("s.png"));
  Result r = RunPutaway("--headless --scene Scenes/Entry --seconds 1 --dump-scene " + Tmp("d.json") + " --screenshot " +
                 Tmp("s.png") + " --data-dir " + Tmp("cli-data"));
  ASSERT_EQ(r.code, 0) << r.err;
  std::string dump = ReadFile(Tmp("d.json"));
  EXPECT_NE(dump.find("\"frame\": 60"), std::string::npos);
  EXPECT_NE(dump.find("\"path\": \"Hallway/Title\""), std::string::npos);
  std::string png = ReadFile(Tmp("s.png"));
  ASSERT_GT(png.size(), 1000u);
  EXPECT_EQ(png.substr(1, 3), "PNG");
}

// The seed drives the run's random numbers: the ad stand-ins' fills (an app-open ad that fills covers
// the start, so the level opens later) and the game's own (each win-panel star pops at a speed of its
// own). With the same seed and inputs two runs dump the same bytes; with another seed the dump
// differs, so the comparison does see the seed.
TEST(CommandLine, TwoHeadlessRunsWithTheSameInputsGiveTheSameDumpAndAnotherSeedAnother) {
  test_support::TempDir temp;
  // The shipped ads fill nine times in ten, too rarely to tell two seeds apart; these fill half the time.
  nlohmann::json ads =
      nlohmann::json::parse(ReadFile(std::string(PUTAWAY_DEFAULT_ASSETS) + "/config/ads.json"));
  for (const char* format : {"interstitial", "rewardedVideo", "banner", "appOpen"}) ads[format]["fillRate"] = 0.5;
  test_support::LinkAssetsWith(temp / "assets", "config/ads.json", ads.dump(1));
  // A fresh data directory shows the consent popup: "no thanks", then the boot goes on to the level.
  test_support::WriteFile(temp / "consent.txt", "0.5 down 500 488\n0.55 up 500 488\n");
  struct Case {
    const char* what;
    std::string args;
  };
  const Case cases[] = {
      {"ad fills", "--scene 99 --seconds 12 --assets " + (temp / "assets").string() + " --input-script " +
                       (temp / "consent.txt").string()},
      {"star speeds", "--scene " + std::string(PUTAWAY_TEST_DATA) + "/scenes/win_stars.json --seconds 1"},
  };
  for (const Case& c : cases) {
    auto dump = [&](int seed, const std::string& name) {
      std::filesystem::remove_all(temp / "data");  // the boot remembers its first launch
      const std::string file = (temp / name).string();
      EXPECT_EQ(RunPutaway("--headless " + c.args + " --seed " + std::to_string(seed) + " --data-dir " +
                           (temp / "data").string() + " --dump-scene " + file)
                    .code,
                0)
          << c.what;
      return ReadFile(file);
    };
    const std::string first = dump(1, "first.json"), again = dump(1, "again.json"), other = dump(2, "other.json");
    ASSERT_FALSE(first.empty()) << c.what;
    // Compared as booleans: a failure prints the case, not two dumps of a hundred objects.
    EXPECT_TRUE(first == again) << c.what << ": the same seed and inputs gave another dump";
    EXPECT_TRUE(first != other) << c.what << ": the dump does not show the seed";
  }
}

// With a step of 0.25 s, frames start at run times 0, 0.25, 0.5 ...; the curtain of the demo scene moves
// in every frame it runs, and a background event stops the game from the frame it is delivered in.
TEST(CommandLine, AScriptEventIsDeliveredBeforeTheFirstFrameThatStartsAtOrAfterItsTime) {
  auto dump = [](const std::string& name, int frames, const std::string& script) {
    std::string args = "--headless --scene curtain-demo --fixed-dt 0.25 --frames " + std::to_string(frames) +
                       " --data-dir " + Tmp("cli-data") + " --dump-scene " + Tmp(name + ".json");
    if (!script.empty()) {
      std::ofstream(Tmp(name + ".txt")) << script;
      args += " --input-script " + Tmp(name + ".txt");
    }
    EXPECT_EQ(RunPutaway(args).code, 0) << name;
    return ReadFile(Tmp(name + ".json"));
  };
  const std::string twoFrames = dump("two", 2, ""), threeFrames = dump("three", 3, "");
  ASSERT_NE(twoFrames, threeFrames) << "the scene changes from frame to frame";
  // At 0.5 exactly: before the third frame, which then stands still.
  EXPECT_EQ(dump("at", 3, "0.5 background\n"), twoFrames);
  // Just after 0.5: after the third frame has run.
  EXPECT_EQ(dump("after", 3, "0.51 background\n"), threeFrames);
}

}  // namespace
