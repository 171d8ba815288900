/*
 * Checks how remote configuration values move from the game's defaults, through a fetch, to
 * activation. A JSON file in the test's data directory plays the server, and the options must name
 * it before the services are made. Answers to fetches, activations and defaults arrive in later
 * world frames, so the helpers run frames before looking at a result. The expiration is measured
 * on the fixture's clock, which running frames does not move; tests advance it by hand.
 * Parameterised suites then cover failing fetches, damaged cache files and the conversion of
 * texts.
 */
#include <gtest/gtest.h>

#include "support/case_names.h"

#include <fstream>

#include "outside/remote/local_remote_config.h"
#include "services_fixture.h"

using namespace outside;
using outside_test::ServicesTest;
using namespace std::chrono_literals;

namespace {

class RemoteConfigTest : public ServicesTest {
 protected:
  // Call it before Make, which needs the returned options. It also sets the server path that
  // WriteServer relies on.
  Options WithServer(const std::string& json) {
    server = dataDir / "server.json";
    WriteServer(json);
    Options o = Defaults();
    o.remoteConfigPath = server.string();
    return o;
  }
  // Replaces the whole file; the temporary stream closes at the end of the statement, so the new
  // text is on disk before the next line runs.
  void WriteServer(const std::string& json) { std::ofstream(server) << json; }
  // Fetch with the game's 12-hour expiration, then activate after a success; returns the fetch's result.
  TaskResult FetchAndActivate(RemoteConfig& remote) {
    std::optional<TaskResult> fetched;
    remote.Fetch(12h, [&](const TaskResult& r) { fetched = r; });
    // Even a fetch answered from the cache must not call back from inside Fetch. The callback
    // writes to a local, so it has to run within the 60 frames below.
    EXPECT_FALSE(fetched);
    Run(1.0);
    EXPECT_TRUE(fetched);
    if (fetched && fetched->Succeeded()) {
      bool activated = false;
      // Only the callback's arrival is checked. Its flag is false when there is nothing new, as
      // after a fetch answered from the cache, and that is no failure here.
      remote.Activate([&](const TaskResult&, bool a) { activated = true; (void)a; });
      Frame();
      EXPECT_TRUE(activated);
    }
    // A fetch that never answered comes back as cancelled, so callers can check the result without
    // reading an empty optional.
    return fetched.value_or(TaskResult{TaskResult::Outcome::Cancelled, "never answered"});
  }
  // Defaults also take effect through a callback in a later frame, so a test may read them only
  // after this returns.
  void SetGameDefaults(RemoteConfig& remote) {
    bool done = false;
    remote.SetDefaults({{"show_app_open_ad", false}, {"limited_time_ads", std::int64_t{70}}},
                       [&](const TaskResult&) { done = true; });
    EXPECT_FALSE(done);
    Frame();
    EXPECT_TRUE(done);
  }
  std::filesystem::path server;
};

TEST_F(RemoteConfigTest, FetchedValuesBecomeActiveOnlyByActivation) {
  Services& s = Make(WithServer(R"({"show_app_open_ad": true, "limited_time_ads": 45})"));
  RemoteConfig& r = s.Remote();
  SetGameDefaults(r);
  EXPECT_EQ(r.GetValue("limited_time_ads").AsInt64(), 70);
  EXPECT_EQ(r.GetValue("limited_time_ads").Source(), ValueSource::Default);
  EXPECT_EQ(r.Info().lastFetchStatus, LastFetchStatus::NoFetchYet);

  std::optional<TaskResult> fetched;
  r.Fetch(12h, [&](const TaskResult& t) { fetched = t; });
  // The status turns to pending within the call itself, before any frame has run.
  EXPECT_EQ(r.Info().lastFetchStatus, LastFetchStatus::Pending);
  Run(1.0);
  ASSERT_TRUE(fetched && fetched->Succeeded());
  EXPECT_EQ(r.Info().lastFetchStatus, LastFetchStatus::Success);
  // Exact equality holds because the clock stands still while the frames run.
  EXPECT_EQ(r.Info().fetchTime, now);
  // The fetched 45 is held apart from the active values, so the default 70 still answers.
  EXPECT_EQ(r.GetValue("limited_time_ads").AsInt64(), 70);  // not active yet

  std::optional<bool> activated;
  r.Activate([&](const TaskResult&, bool a) { activated = a; });
  Frame();
  EXPECT_EQ(activated, true);
  EXPECT_EQ(r.GetValue("limited_time_ads").AsInt64(), 45);
  EXPECT_EQ(r.GetValue("limited_time_ads").Source(), ValueSource::Remote);
  EXPECT_EQ(r.GetValue("show_app_open_ad").AsBool(), true);
  r.Activate([&](const TaskResult&, bool a) { activated = a; });
  Frame();
  EXPECT_EQ(activated, false);  // nothing new to activate
}

TEST_F(RemoteConfigTest, FetchWithinTheCacheExpirationDoesNotReadTheServer) {
  Services& s = Make(WithServer(R"({"limited_time_ads": 45})"));
  // The count of server reads belongs to the local implementation, hence the cast. It is what
  // tells a cached answer from a fresh one, as both succeed.
  auto& r = static_cast<LocalRemoteConfig&>(s.Remote());
  ASSERT_TRUE(FetchAndActivate(r).Succeeded());
  EXPECT_EQ(r.ServerReads(), 1);

  WriteServer(R"({"limited_time_ads": 30})");
  // At 11 hours 59 minutes the cache is still valid: the fetch succeeds without reading the file,
  // and 45 stays although the server now says 30.
  now += 11h + 59min;
  ASSERT_TRUE(FetchAndActivate(r).Succeeded());
  EXPECT_EQ(r.ServerReads(), 1);
  EXPECT_EQ(r.GetValue("limited_time_ads").AsInt64(), 45);

  // An age of exactly twelve hours already counts as expired. This also shows that the cached
  // answer did not renew the fetch time: if it had, the age would be one minute and the count
  // would stay at 1.
  now += 1min;  // twelve hours after the fetch
  ASSERT_TRUE(FetchAndActivate(r).Succeeded());
  EXPECT_EQ(r.ServerReads(), 2);
  EXPECT_EQ(r.GetValue("limited_time_ads").AsInt64(), 30);
}

TEST_F(RemoteConfigTest, TheCacheAndTheActiveValuesOutliveTheRun) {
  Options o = WithServer(R"({"limited_time_ads": 45})");
  {
    // The first run gets its own world in its own block, so it is gone before the second run
    // starts and only files in the data directory can carry values over.
    engine::World first;
    std::string error;
    Services* s = Services::Create(first, o, error);
    // Activation is asked for inside the fetch's callback, with an empty callback of its own. The
    // 120 frames below, two seconds, leave time for both steps.
    s->Remote().Fetch(12h, [&](const TaskResult&) { s->Remote().Activate({}); });
    for (int i = 0; i < 120; ++i) first.Frame(kStep);
  }
  std::filesystem::remove(server);  // a second run within the expiration needs no server
  now += 1h;
  Services& s = Make(o);
  auto& r = static_cast<LocalRemoteConfig&>(s.Remote());
  // Read before any fetch in this run and with no defaults set, so the 45 can only come from the
  // stored active values.
  EXPECT_EQ(r.GetValue("limited_time_ads").AsInt64(), 45);
  EXPECT_TRUE(FetchAndActivate(r).Succeeded());
  EXPECT_EQ(r.ServerReads(), 0);
}

struct FailureCase {
  // Makes the test library print the case's name rather than the bytes of the struct.
  friend void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  bool offline;
  const char* server;  // null: no server file
  const char* reason;  // part of the failure reason
};

class RemoteFailureTest : public RemoteConfigTest, public testing::WithParamInterface<FailureCase> {};

TEST_P(RemoteFailureTest, AFetchThatCannotReachTheServerFailsAndKeepsTheDefaults) {
  const FailureCase& c = GetParam();
  // Without a server text a file is still written first, so that the options hold its path; it is
  // then removed to make it missing.
  Options o = WithServer(c.server ? c.server : "{}");
  if (!c.server) std::filesystem::remove(server);
  // The offline case has a valid server file, so only this flag can make its fetch fail.
  o.offline = c.offline;
  Services& s = Make(o);
  SetGameDefaults(s.Remote());
  const TaskResult result = FetchAndActivate(s.Remote());
  EXPECT_TRUE(result.Failed());
  EXPECT_EQ(s.Remote().Info().lastFetchStatus, LastFetchStatus::Failure);
  EXPECT_NE(s.Remote().Info().failureReason.find(c.reason), std::string::npos) << s.Remote().Info().failureReason;
  EXPECT_EQ(s.Remote().GetValue("limited_time_ads").AsInt64(), 70);
  EXPECT_TRUE(log.Contains("remote configuration: fetch failed"));
}

INSTANTIATE_TEST_SUITE_P(
    Paths, RemoteFailureTest,
    testing::Values(FailureCase{"Offline", true, R"({"limited_time_ads": 45})", "no internet connection"},
                    FailureCase{"MissingFile", false, nullptr, "server.json: cannot be read"},
                    FailureCase{"BrokenFile", false, "{\n  \"limited_time_ads\": 45,\n}", "server.json:3:1: "},
                    FailureCase{"NotAnObject", false, "[1, 2]", "expected an object at the top level"},
                    FailureCase{"NumberBeyondDouble", false, R"({"limited_time_ads": 1e400})",
                                "server.json:1:22: number overflow parsing '1e400'"}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST_F(RemoteConfigTest, DamagedCacheCostsOnlyAFetch) {
  // Must be written before Make: the cache is read while the services are created, and the log is
  // checked with no frame in between.
  std::ofstream(dataDir / "remote_config.json") << "{ not json";
  Services& s = Make(WithServer(R"({"limited_time_ads": 45})"));
  EXPECT_TRUE(log.Contains("ignoring the cache"));
  EXPECT_TRUE(FetchAndActivate(s.Remote()).Succeeded());
  EXPECT_EQ(s.Remote().GetValue("limited_time_ads").AsInt64(), 45);
}

// Caches that parse as JSON text but hold what the cache reader must refuse: a number past double's
// range (the parser's other exception) and fetch times the clock cannot represent.
struct CacheCase {
  friend void PrintTo(const CacheCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  const char* text;
};

class DamagedCacheTest : public RemoteConfigTest, public testing::WithParamInterface<CacheCase> {};

TEST_P(DamagedCacheTest, ACacheWithNumbersOutOfRangeCostsOnlyAFetch) {
  std::ofstream(dataDir / "remote_config.json") << GetParam().text;
  Services& s = Make(WithServer(R"({"limited_time_ads": 45})"));
  EXPECT_TRUE(log.Contains("ignoring the cache")) << GetParam().text;
  auto& r = static_cast<LocalRemoteConfig&>(s.Remote());
  EXPECT_TRUE(FetchAndActivate(r).Succeeded());
  // One server read shows that the damaged cache's fetch time was thrown away too; had it counted
  // as recent, the fetch could have been answered without the server.
  EXPECT_EQ(r.ServerReads(), 1);
  EXPECT_EQ(r.GetValue("limited_time_ads").AsInt64(), 45);
}

// One bad number rejects the whole cache, even in a field like "comment" beside a usable fetch
// time. The last case is one millisecond past what 64-bit nanoseconds can hold: 9223372036855 ms
// is 9223372036855000000 ns, above the limit of 9223372036854775807.
INSTANTIATE_TEST_SUITE_P(
    Caches, DamagedCacheTest,
    testing::Values(CacheCase{"TimeBeyondDouble", R"({"fetchTimeMs": 1e400, "fetched": {}, "active": {}})"},
                    CacheCase{"OtherNumberBeyondDouble",
                              R"({"fetchTimeMs": 1, "fetched": {"a": "1"}, "active": {}, "comment": -1e999})"},
                    CacheCase{"LargestInteger", R"({"fetchTimeMs": 9223372036854775807, "fetched": {}, "active": {}})"},
                    CacheCase{"TimeBeyondTheClock", R"({"fetchTimeMs": 9223372036855, "fetched": {}, "active": {}})"}),
    [](const testing::TestParamInfo<CacheCase>& info) { return std::string(info.param.name); });

struct Conversion {
  // The quotes make the surrounding spaces of " -7 " and the empty text visible in a failure
  // message.
  friend void PrintTo(const Conversion& c, std::ostream* os) { *os << '"' << c.text << '"'; }
  const char* text;
  // An empty optional means that the text must be refused for that type, not read as zero or
  // false.
  std::optional<std::int64_t> asLong;
  std::optional<bool> asBool;
};

class RemoteValueTest : public testing::TestWithParam<Conversion> {};

TEST_P(RemoteValueTest, ReadsConvertAsTheServiceDoes) {
  const RemoteValue v(GetParam().text, ValueSource::Remote);
  EXPECT_EQ(v.AsInt64(), GetParam().asLong) << GetParam().text;
  EXPECT_EQ(v.AsBool(), GetParam().asBool) << GetParam().text;
}

// Surrounding spaces and a plus sign are accepted, but a number must use up the whole text: "45.5"
// and "3a" are refused, not cut to 45 and 3. Only "1" and "0" read as both types; "45" is no
// boolean. Twenty nines exceed the 64-bit range and are refused, not clamped.
INSTANTIATE_TEST_SUITE_P(
    Texts, RemoteValueTest,
    testing::Values(Conversion{"45", 45, std::nullopt}, Conversion{" -7 ", -7, std::nullopt},
                    Conversion{"+3", 3, std::nullopt}, Conversion{"1", 1, true}, Conversion{"0", 0, false},
                    Conversion{"true", std::nullopt, true}, Conversion{"FALSE", std::nullopt, false},
                    Conversion{"yes", std::nullopt, true}, Conversion{"off", std::nullopt, false},
                    Conversion{"45.5", std::nullopt, std::nullopt}, Conversion{"3a", std::nullopt, std::nullopt},
                    Conversion{"", std::nullopt, std::nullopt},
                    Conversion{"99999999999999999999", std::nullopt, std::nullopt}),
    [](const testing::TestParamInfo<Conversion>& info) { return test_support::CaseName(info.index, info.param.text); });

// Differs from an empty text that did arrive, which converts to nothing: with no value at all, the
// reads give a real zero and false.
TEST(RemoteValue, AKeyWithoutAnyValueReadsZeroAndFalse) {
  const RemoteValue none;
  EXPECT_EQ(none.Source(), ValueSource::None);
  EXPECT_EQ(none.AsInt64(), 0);
  EXPECT_EQ(none.AsBool(), false);
}

}  // namespace
