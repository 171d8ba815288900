// Hostile and broken input through the binary: scene files, clips, templates, build settings, the
// remote server file, files left in the data directory. Each either stops the run with exit 2 and one
// line naming the file and the place, or takes its documented soft path (exit 0, a warning naming the
// file); none crashes. Arguments have their own table in cli_test.cpp.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "support/linked_assets.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using test_support::LinkAssetsWith;
using test_support::ReadFile;
using test_support::TempDir;
using test_support::WriteFile;

struct BadInput {
  const char* name;
  const char* kind;  // "scene": the text is the scene file; "asset:PATH": replaces PATH in the assets;
                     // "data:NAME": a file left in the data directory; "remote": the --remote-config file
  std::string text;
  std::string scene;  // for asset and data cases: the scene to run (a path under the test's folder or a name)
  int code;
  std::vector<std::string> parts;  // each must be in stderr (file and place)
  friend std::ostream& operator<<(std::ostream& out, const BadInput& c) { return out << c.name; }
};

class BadInputTable : public testing::TestWithParam<BadInput> {};

TEST_P(BadInputTable, ExitsTwoWithOneLineOrTakesItsSoftPath) {
  const BadInput& c = GetParam();
  TempDir temp;
  const fs::path data = temp / "data";
  fs::create_directories(data);
  std::string args = "--headless --frames 3 --data-dir " + data.string();
  const std::string kind = c.kind;
  std::string scene = c.scene.empty() ? "Scenes/Entry" : c.scene;
  if (kind == "scene") {
    scene = (temp / "bad_scene.json").string();
    WriteFile(scene, c.text);
  } else if (kind.rfind("asset:", 0) == 0) {
    LinkAssetsWith(temp / "assets", kind.substr(6), c.text);
    args += " --assets " + (temp / "assets").string();
    if (scene.find('{') != std::string::npos) {  // an inline scene that uses the replaced asset
      WriteFile(temp / "uses.json", scene);
      scene = (temp / "uses.json").string();
    }
  } else if (kind.rfind("data:", 0) == 0) {
    WriteFile(data / kind.substr(5), c.text);
  } else if (kind == "remote") {
    WriteFile(temp / "server.json", c.text);
    args += " --remote-config " + (temp / "server.json").string();
  }
  const fs::path err = temp / "stderr.txt";
  const std::string command = std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ") + PUTAWAY_BINARY + " " +
                              args + " --scene '" + scene + "' >/dev/null 2>" + err.string();
  const int status = std::system(command.c_str());
  const std::string text = ReadFile(err);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by a signal: " << text;
  EXPECT_EQ(WEXITSTATUS(status), c.code) << text;
  for (const std::string& part : c.parts) EXPECT_NE(text.find(part), std::string::npos) << text;
  if (c.code == 2) {
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
  }
}

const char* const kUsesTemplate = R"({"objects": [{"name": "T", "template": "templates/bad.json"}]})";
const char* const kUsesClip = R"({"objects": [{"name": "A", "components": [{"type": "Animator", "controller": "anim/bad.json"}]}]})";

INSTANTIATE_TEST_SUITE_P(
    Table, BadInputTable,
    testing::Values(
        BadInput{"SceneNumberBeyondDouble", "scene", "{\"comment\": 1e400, \"objects\": []}", "", 2,
                 {"bad_scene.json:1:13: number overflow parsing '1e400'"}},
        BadInput{"SceneBodyBeyondFloat", "scene",
                 R"({"objects": [{"name": "P", "transform": {"position": [1e39, 0]}, "components": [
                   {"type": "BoxCollider2D", "size": [1, 1]}, {"type": "Rigidbody2D", "bodyType": "Dynamic"}]}]})",
                 "", 2, {"bad_scene.json:1:", "P: transform: expected a number within"}},
        BadInput{"SceneLayerBeyondInt", "scene", R"({"objects": [{"name": "A", "layer": 4294967296}]})", "", 2,
                 {"bad_scene.json:1:", "expected an integer layer 0-31"}},
        BadInput{"SceneNotJson", "scene", "{\"objects\": [\n  {\"name\": \"A\"\n]}", "", 2,
                 {"bad_scene.json:3:1: syntax error"}},
        BadInput{"SceneBinaryBytes", "scene", std::string("\x00\xff\xfe{", 4), "", 2, {"bad_scene.json:1:1:"}},
        BadInput{"TemplateNumberBeyondDouble", "asset:templates/bad.json", "{\"object\": {\"name\": \"X\"},\n \"comment\": -1e999}",
                 kUsesTemplate, 2, {"bad.json:2:13: number overflow parsing '-1e999'"}},
        BadInput{"TemplateNotAnObject", "asset:templates/bad.json", "[]", kUsesTemplate, 2,
                 {"bad.json", "a template file holds one object"}},
        BadInput{"ClipNumberBeyondDouble", "asset:anim/bad.json", "{\"states\": [{\"name\": \"A\", \"speed\": 1e400}]}",
                 kUsesClip, 2, {"bad.json:1:36: not valid JSON (number overflow parsing '1e400')"}},
        BadInput{"ClipSpeedBeyondFloat", "asset:anim/bad.json", R"({"states": [{"name": "A", "speed": 1e39}]})",
                 kUsesClip, 2, {"expected a number within"}},
        BadInput{"BuildSettingsNumberBeyondDouble", "asset:config/build.json", "{\"mediationAppKey\": 1e400}", "", 2,
                 {"build.json:1:21: number overflow parsing '1e400'"}},
        BadInput{"BuildSettingsTruncated", "asset:config/build.json", "{\"mediationAppKey\": \"1f3a", "", 2,
                 {"build.json:1:"}},
        BadInput{"AdsConfigNumberBeyondDouble", "asset:config/ads.json", "{\"appOpen\": 2e308}", "", 2,
                 {"ads.json:1:13: number overflow parsing '2e308'"}},
        BadInput{"SceneIndexBroken", "asset:scenes/index.json", "{\"scenes\": 1e400}", "", 2, {"index.json"}},
        // Soft paths: a bad server file only fails the fetch that reads it (the game keeps its defaults);
        // a damaged file in the data directory is reported, set aside or ignored, and the run goes on.
        BadInput{"RemoteServerFileBroken", "remote", "{\"limited_time_ads\": 1e400}", "", 0, {}},
        BadInput{"RemoteCacheNumberBeyondDouble", "data:remote_config.json", "{\"fetchTimeMs\": 1e400}", "", 0,
                 {"ignoring the cache", "remote_config.json:1:17: number overflow parsing '1e400'"}},
        BadInput{"RemoteCacheTimePastTheClock", "data:remote_config.json",
                 R"({"fetchTimeMs": 9223372036854775807, "fetched": {}, "active": {}})", "", 0,
                 {"ignoring the cache", "remote_config.json:1:", "/fetchTimeMs"}},
        BadInput{"PreferenceFileGarbage", "data:prefs.dat", "PUTPREFS garbage", "", 0, {"is damaged", "moved aside"}},
        BadInput{"DeviceIdGarbage", "data:device-id", "not an id\n", "", 0, {}},
        BadInput{"LockFileGarbage", "data:putaway.lock", "\xff\xfe not a process id", "", 0, {}}),
    [](const testing::TestParamInfo<BadInput>& info) { return std::string(info.param.name); });

}  // namespace
