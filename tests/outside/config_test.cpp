// The stand-ins' config files: the repository's own files load, and bad ones say file, place and why.
#include <gtest/gtest.h>

#include "support/process_temp.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/world.h"
#include "outside/config/ads_config.h"
#include "outside/config/build_settings.h"
#include "outside/main_thread.h"
#include "outside/services.h"

using namespace outside;

namespace {

// A file that cannot be opened reads as an empty text, which Replaced then reports as a failed
// search.
std::string Read(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

// Test cases run as separate processes side by side, so each one writes files of its own.
std::string Write(const std::string& name, const std::string& text) {
  std::string test = testing::UnitTest::GetInstance()->current_test_info()->name();
  // A parameterised test's name holds a slash, as in "NameTheFileThePlaceAndTheReason/Syntax",
  // which a path would take for a directory.
  for (char& c : test)
    if (c == '/') c = '_';
  const std::string path = test_support::ProcessTempDir() + "outside_" + test + "_" + name;
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // path is returned.
  std::ofstream(path) << text;
  return path;
}

// Changes the first match only. When the text is not found the test fails here, naming it, which
// points to an edited config file instead of a puzzling mismatch later.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const auto at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// The bad cases below are edits of these two files. The lines and columns they expect follow the
// files' layout, so adding a line near the top of a file moves them.
const std::string kBuild = std::string(PUTAWAY_DEFAULT_ASSETS) + "/config/build.json";
const std::string kAds = std::string(PUTAWAY_DEFAULT_ASSETS) + "/config/ads.json";

// Tiers count from 1 and the array from 0, so tier 3 reads entry 2.
TEST(BuildSettingsFile, TheRepositorysFileLoads) {
  BuildSettings b;
  std::string error;
  ASSERT_TRUE(LoadBuildSettings(kBuild, b, error)) << error;
  EXPECT_TRUE(IsMediationAppKey(b.mediationAppKey));
  EXPECT_EQ(b.AppOpenAdUnit(1), b.appOpenAdUnits[0]);
  EXPECT_EQ(b.AppOpenAdUnit(3), b.appOpenAdUnits[2]);
  EXPECT_EQ(b.AppOpenAdUnit(7), b.appOpenAdUnits[0]);  // any other tier: the first
  EXPECT_FALSE(b.consentKey.empty());
  EXPECT_FALSE(b.adPlatform.empty());
}

// One edit to a good file and the complaint it has to cause; from must occur in that file, and its
// first occurrence is the one replaced.
struct BadFile {
  friend void PrintTo(const BadFile& c, std::ostream* os) { *os << c.name; }
  const char* name;
  const char* from;
  const char* to;
  const char* message;  // after the file name
};

class BadBuildSettings : public testing::TestWithParam<BadFile> {};

TEST_P(BadBuildSettings, NameTheFileThePlaceAndTheReason) {
  const BadFile& c = GetParam();
  const std::string path = Write("build.json", Replaced(Read(kBuild), c.from, c.to));
  BuildSettings b;
  std::string error;
  EXPECT_FALSE(LoadBuildSettings(path, b, error));
  // Compares the whole text, path included, so a change of wording or position shows up as well.
  EXPECT_EQ(error, path + c.message);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadBuildSettings,
    testing::Values(
        BadFile{"Syntax", "\"consentKey\": \"ads_consent\",", "\"consentKey\": \"ads_consent\"",
                ":19:14: syntax error while parsing object - unexpected string literal; expected '}'"},
        BadFile{"AppKeyForm", "\"1f3a9c2e7\"", "\"1F3A9C2E7\"",
                ":2:19: /mediationAppKey: expected 9 lowercase hexadecimal characters"},
        BadFile{"MissingField", "\"adPlatform\": \"putaway_mediation\"", "\"platform\": \"putaway_mediation\"",
                ":1:1: /adPlatform: missing (expected a text)"},
        BadFile{"WrongType", "\"consentKey\": \"ads_consent\"", "\"consentKey\": 7",
                ":18:14: /consentKey: expected a text"},
        BadFile{"NumberBeyondDouble", "\"consentKey\": \"ads_consent\"", "\"consentKey\": 1e400",
                ":18:17: number overflow parsing '1e400'"},
        BadFile{"AdUnitForm", "\"pub-5081736492/2002\"", "\"unit-2\"",
                ":5:12: /appOpenAdUnits/1: expected an ad unit \"pub-<publisher number>/<unit number>\""},
        BadFile{"Address", "\"https://putaway.example.com/privacy\"", "\"javascript:alert(1)\"",
                ":15:19: /links/privacyPolicy: expected an http or https address"}),
    [](const testing::TestParamInfo<BadFile>& info) { return std::string(info.param.name); });

TEST(AdsConfigFile, TheRepositorysFileLoads) {
  AdsConfig c;
  std::string error;
  ASSERT_TRUE(LoadAdsConfig(kAds, c, error)) << error;
  EXPECT_GE(c.networks.size(), 1u);
  EXPECT_GT(c.interstitial.durationSeconds, c.interstitial.closeAfterSeconds);
}

class BadAdsConfig : public testing::TestWithParam<BadFile> {};

TEST_P(BadAdsConfig, NameTheFileThePlaceAndTheReason) {
  const BadFile& c = GetParam();
  const std::string path = Write("ads.json", Replaced(Read(kAds), c.from, c.to));
  AdsConfig a;
  std::string error;
  EXPECT_FALSE(LoadAdsConfig(path, a, error));
  EXPECT_EQ(error, path + c.message);
}

// The first "fillRate" in the file is the interstitial's, which is why the message names that
// format. In the last case the replacement closes an empty list and gives the old entries to a new
// key "old", so the file is still valid JSON and only the empty list is at fault.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadAdsConfig,
    testing::Values(BadFile{"FillAboveOne", "\"fillRate\": 0.85", "\"fillRate\": 1.5",
                            ":3:53: /interstitial/fillRate: expected a number from 0 to 1"},
                    BadFile{"CloseAfterTheEnd", "\"closeAfterSeconds\": 3", "\"closeAfterSeconds\": 30",
                            ":3:102: /interstitial/closeAfterSeconds: expected a time no longer than durationSeconds"},
                    BadFile{"NoNetworks", "\"networks\": [", "\"networks\": [], \"old\": [",
                            ":18:12: /networks: expected at least one ad network"}),
    [](const testing::TestParamInfo<BadFile>& info) { return std::string(info.param.name); });

// Tries an empty file, a missing file and then no path of its own, all in one world. Two failed
// attempts must leave nothing for Find to return and must not stop the third from succeeding.
TEST(ServicesCreate, ABadConfigFileIsAnErrorNotACrash) {
  engine::World world;
  Options o;
  o.buildSettingsPath = Write("empty.json", "");
  std::string error;
  EXPECT_EQ(Services::Create(world, o, error), nullptr);
  // Write puts the test's name before the file name, so only the end of the path is matched.
  EXPECT_NE(error.find("_empty.json:"), std::string::npos) << error;
  EXPECT_EQ(Services::Find(world), nullptr);

  o.buildSettingsPath = test_support::ProcessTempDir() + "no-such-file.json";
  EXPECT_EQ(Services::Create(world, o, error), nullptr);
  EXPECT_EQ(error, o.buildSettingsPath + ": cannot be read (missing or not readable)");

  o.buildSettingsPath.clear();
  Services* s = Services::Create(world, o, error);
  ASSERT_NE(s, nullptr) << error;
  EXPECT_EQ(Services::Find(world), s);
}

// "late" is posted first but due at 0.5, so it runs after "soon" at 0.2. The item posted during
// the first pump is not run by it, although it has no delay; it leads the second pump because it
// is due earliest.
TEST(MainThreadQueue, ItemsRunInDueOrderAndWhatTheyPostWaitsForTheNextPump) {
  MainThreadQueue q;
  std::vector<std::string> ran;
  q.PostAfter(0.5, [&] { ran.push_back("late"); });
  q.Post([&] {
    ran.push_back("first");
    q.Post([&] { ran.push_back("posted inside"); });
  });
  q.Post([&] { ran.push_back("second"); });
  q.PostAfter(0.2, [&] { ran.push_back("soon"); });
  EXPECT_TRUE(ran.empty());
  q.Pump(0.0);
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
  q.Pump(1.0);
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "second", "posted inside", "soon", "late"}));
  EXPECT_EQ(q.PendingCount(), 0);
}

}  // namespace
