// The analytics and attribution stand-ins: what lands in their record files.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "services_fixture.h"

using namespace outside;
using outside_test::ServicesTest;
using Json = nlohmann::ordered_json;

namespace {

// Each line must be a complete JSON value, since a blank or cut-off one makes the parser throw and
// fails the test. A missing file gives an empty list, which the size checks catch. The ordered
// JSON type keeps keys as written, so comparing dumps also checks their order.
std::vector<Json> ReadLines(const std::filesystem::path& path) {
  std::vector<Json> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) lines.push_back(Json::parse(line));
  return lines;
}

// Returns the text unparsed, so that a search covers the whole file. A missing file reads as an
// empty string, in which nothing would be found; a caller looking for absence must first know that
// the file has content.
std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

using RecordsTest = ServicesTest;

// No frame runs between logging and reading, so each event must have reached the file by the time
// LogEvent returns.
TEST_F(RecordsTest, AnalyticsLinesKeepParameterOrderAndTypes) {
  Services& s = Make();
  // The values probe the types: the text "2" must stay distinct from the integer 2, and INT64_MAX
  // must keep its last digit, which a detour through double would turn into 9223372036854775808.
  s.GetAnalytics().LogEvent("level_end", {AnalyticsParameter::Text("user_id", "device-1"),
                                          AnalyticsParameter::Integer("max_stage", 2),
                                          AnalyticsParameter::Integer("time", -75),
                                          AnalyticsParameter::Text("level", "2"),
                                          AnalyticsParameter::Integer("big", INT64_MAX)});
  // The services read this member through the clock function in their options, so the change is
  // seen at once and the second line is stamped 1.5 seconds later.
  now += std::chrono::milliseconds(1500);
  s.GetAnalytics().LogEvent("tutorial_step", {});
  const auto lines = ReadLines(dataDir / "analytics.jsonl");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].dump(),
            R"({"name":"level_end","parameters":[{"name":"user_id","type":"text","value":"device-1"},)"
            R"({"name":"max_stage","type":"integer","value":2},{"name":"time","type":"integer","value":-75},)"
            R"({"name":"level","type":"text","value":"2"},)"
            R"({"name":"big","type":"integer","value":9223372036854775807}],"time":"2026-12-23T12:00:00.000Z"})");
  EXPECT_EQ(lines[1].dump(), R"({"name":"tutorial_step","parameters":[],"time":"2026-12-23T12:00:01.500Z"})");
}

TEST_F(RecordsTest, AnalyticsDependencyCheckAnswersLaterOnTheMainThread) {
  Services& s = Make();
  std::optional<DependencyStatus> answer;
  s.GetAnalytics().CheckDependencies([&](DependencyStatus st) { answer = st; });
  // The answer must not come from inside the call. One frame is a sixtieth of a second and still
  // too short; the 24 frames of the later Run are enough.
  EXPECT_FALSE(answer);
  Frame();
  EXPECT_FALSE(answer);  // the check takes a moment
  Run(0.4);
  EXPECT_EQ(answer, DependencyStatus::Available);
}

TEST_F(RecordsTest, AnalyticsWithoutAWritableFileIsUnavailableAndDropsEvents) {
  Options o = Defaults();
  // The parent directory does not exist and is not created for the services, so the record file
  // cannot be opened.
  o.dataDir = (dataDir / "missing" / "deeper").string();
  Services& s = Make(o);
  std::optional<DependencyStatus> answer;
  s.GetAnalytics().CheckDependencies([&](DependencyStatus st) { answer = st; });
  Run(0.4);
  EXPECT_EQ(answer, DependencyStatus::Missing);
  s.GetAnalytics().LogEvent("level_start", {});
  EXPECT_EQ(log.Count("cannot write records"), 1);  // said once, not per event
}

TEST_F(RecordsTest, AttributionRecordsEventsAndRevenueButNeverTheDeveloperKey) {
  Services& s = Make();
  Attribution& a = s.GetAttribution();
  a.Start(s.Build().attributionDevKey, s.Build().attributionAppId);
  a.StartAdRevenue();
  // Values are all strings here, so "2" is expected in quotes, unlike the typed parameters of
  // analytics.
  a.LogEvent("level_end", {{"user_id", "device-1"}, {"max_stage", "2"}, {"user_day", "0"}, {"level", "2"}, {"replay", "3"}});
  a.LogAdRevenue({"Test Network", "putaway_mediation", 0.00125, "USD",
                  {{"country", "US"}, {"ad_unit", "interstitial"}, {"ad_type", "Bidding"}, {"placement", "EndLevel"},
                   {"ecpm_payload", "abc"}}});
  const auto lines = ReadLines(dataDir / "attribution.jsonl");
  // Start, event and revenue give one line each; StartAdRevenue leaves none. The size check also
  // makes the indexing below valid.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].dump(), R"({"kind":"start","app_id":"com.putaway.game","time":"2026-12-23T12:00:00.000Z"})");
  EXPECT_EQ(lines[1].dump(),
            R"({"kind":"event","name":"level_end","values":{"user_id":"device-1","max_stage":"2","user_day":"0",)"
            R"("level":"2","replay":"3"},"time":"2026-12-23T12:00:00.000Z"})");
  EXPECT_EQ(lines[2]["monetization_network"], "Test Network");
  EXPECT_EQ(lines[2]["mediation_network"], "putaway_mediation");
  EXPECT_DOUBLE_EQ(lines[2]["revenue"].get<double>(), 0.00125);
  EXPECT_EQ(lines[2]["currency"], "USD");
  EXPECT_EQ(lines[2]["additional_parameters"].dump(),
            R"({"country":"US","ad_unit":"interstitial","ad_type":"Bidding","placement":"EndLevel","ecpm_payload":"abc"})");

  const std::string& key = s.Build().attributionDevKey;
  // An empty key would be found at position 0 of any text, so the searches below mean something
  // only with a real one.
  ASSERT_FALSE(key.empty());
  // The key was handed to Start above, so both places it could leak to are searched: the record
  // file and the log.
  EXPECT_EQ(ReadAll(dataDir / "attribution.jsonl").find(key), std::string::npos);
  EXPECT_FALSE(log.Contains(key));
}

TEST_F(RecordsTest, AttributionDropsWhatComesBeforeItsStart) {
  // The keyless start below logs an error on purpose.
  log.ExpectErrors();
  Services& s = Make();
  Attribution& a = s.GetAttribution();
  // The first of the two drops counted at the end: nothing has been started yet.
  a.LogEvent("level_start", {{"user_id", "device-1"}});
  a.Start("", "com.putaway.game");  // no key: not started
  EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 1);
  // The failed attempt does not block a later start with a key, and what was dropped before is not
  // written afterwards: the file holds only the start line.
  a.Start(s.Build().attributionDevKey, s.Build().attributionAppId);
  a.LogAdRevenue({"Test Network", "putaway_mediation", 0.001, "USD", {}});  // the module is not started yet
  const auto lines = ReadLines(dataDir / "attribution.jsonl");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["kind"], "start");
  EXPECT_EQ(log.Count("dropped"), 2);
}

}  // namespace
