/*
 * Exercises the platform layer: which addresses reach the opener, how a device id is created and
 * kept on disk, and how vibration, screen shape and simple settings behave. Tests build their own
 * Platform and observe it through a recording opener, a log capture or a temporary directory. The
 * installed main platform is the exception, being state shared through static calls, so that test
 * keeps its platform in an inner scope and then looks at the fallback.
 */
#include "engine/platform/platform.h"

#include <gtest/gtest.h>

#include "support/case_names.h"

#include <set>

#include "engine/core/log.h"
#include "engine/platform/device_id.h"
#include "support/temp_dir.h"

namespace engine {
namespace {

using test_support::ReadFile;
using test_support::TempDir;
using test_support::WriteFile;

// ---- Opening addresses ---------------------------------------------------------------------

struct OpenCase {
  // Becomes the test name suffix unchanged, so it must be unique in the table and made of letters,
  // digits and underscores.
  const char* name;
  // A std::string rather than a C string, so that one case can hold an embedded NUL.
  std::string address;
  bool opens;
  // Left empty for addresses that open, where it is not read.
  const char* reason;  // part of the refusal log line
  // Prints the name alone, which keeps the megabyte address out of the test output.
  friend std::ostream& operator<<(std::ostream& out, const OpenCase& c) { return out << c.name; }
};

class OpenAddress : public testing::TestWithParam<OpenCase> {};

TEST_P(OpenAddress, OnlyPlainWebAddressesReachTheOpenerAsOneArgument) {
  const OpenCase& c = GetParam();
  Platform platform;
  std::vector<std::string> handed;
  platform.SetAddressOpener([&](const std::string& address) {
    // Recording each call shows both how often the opener ran and exactly what it received.
    handed.push_back(address);
    return true;
  });
  LogCapture log;
  EXPECT_EQ(platform.OpenAddress(c.address), c.opens);
  if (c.opens) {
    // Must hold before the element is read, and also rules out an address being handed over twice.
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(handed[0], c.address);  // byte for byte: nothing split, quoted or dropped
  } else {
    EXPECT_TRUE(handed.empty());
    // A refusal writes exactly one line, so any extra message during the call fails the case.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].text.find("refused"), std::string::npos);
    EXPECT_NE(log.Lines()[0].text.find(c.reason), std::string::npos) << log.Lines()[0].text;
    if (c.address.size() > 8) {
      EXPECT_EQ(log.Lines()[0].text.find(c.address.substr(c.address.size() - 6)), std::string::npos);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, OpenAddress,
    testing::Values(
        OpenCase{"https", "https://example.com/privacy", true, ""},
        OpenCase{"http_with_query", "http://example.com/a?b=c&d=e#frag", true, ""},
        OpenCase{"upper_case_scheme", "HTTPS://Example.com/", true, ""},
        // Shell metacharacters are legal in an address; they must reach the opener untouched, as
        // one argument, and never be interpreted.
        OpenCase{"shell_metacharacters", "https://example.com/a;touch${IFS}x|id&`id`$(id)>y'\"*", true, ""},
        OpenCase{"empty", "", false, "empty"},
        OpenCase{"file", "file:///etc/passwd", false, "scheme 'file'"},
        OpenCase{"javascript", "javascript:alert(document.cookie)", false, "scheme 'javascript'"},
        OpenCase{"mailto", "mailto:someone@example.com", false, "scheme 'mailto'"},
        OpenCase{"ftp", "ftp://example.com/file", false, "scheme 'ftp'"},
        OpenCase{"no_scheme", "example.com/page", false, "no http or https scheme"},
        OpenCase{"relative", "//example.com/page", false, "no http or https scheme"},
        OpenCase{"space", "https://example.com/a b;rm -rf x", false, "white space at position 21"},
        OpenCase{"leading_space", " https://example.com", false, "white space at position 0"},
        OpenCase{"newline", "https://example.com/\nsecond", false, "white space"},
        OpenCase{"tab", "https://exa\tmple.com", false, "white space"},
        OpenCase{"nul", std::string("https://example.com/\0rest", 25), false, "control character"},
        OpenCase{"escape", "https://example.com/\x1b[2J", false, "control character"},
        OpenCase{"delete", "https://example.com/\x7f", false, "control character"},
        OpenCase{"no_break_space", "https://example.com/\xc2\xa0page", false, "non-ASCII"},
        OpenCase{"no_slashes", "https:example.com", false, "no '//'"},
        OpenCase{"no_host", "https://", false, "no host"},
        OpenCase{"only_port", "https://:8080/x", false, "no host"},
        OpenCase{"only_user", "https://user@/x", false, "no host"},
        // The opener's argument has a size limit past which it silently never starts.
        OpenCase{"longest", "https://example.com/" + std::string(kMaxExternalAddressLength - 20, 'a'), true, ""},
        OpenCase{"one_too_long", "https://example.com/" + std::string(kMaxExternalAddressLength - 19, 'a'), false,
                 "longer than 8192 characters"},
        OpenCase{"megabyte", "https://example.com/" + std::string(1 << 20, 'a'), false, "longer than"}),
    [](const testing::TestParamInfo<OpenCase>& info) { return info.param.name; });

TEST(OpenAddressOpener, AFailingOpenerIsReported) {
  Platform platform;
  // The address itself is acceptable, so the false result can only come from the opener.
  platform.SetAddressOpener([](const std::string&) { return false; });
  EXPECT_FALSE(platform.OpenAddress("https://example.com"));
}

// ---- Device id -----------------------------------------------------------------------------

TEST(DeviceId, IsMadeOnceAndStaysTheSameAcrossInstances) {
  TempDir dir;
  std::string first;
  {
    // The inner scope destroys this platform before the next is built on the same directory, so
    // the id has to outlive the instance.
    Platform platform(dir.Path());
    first = platform.DeviceUniqueIdentifier();
    EXPECT_TRUE(IsValidDeviceId(first)) << first;
    EXPECT_EQ(platform.DeviceUniqueIdentifier(), first);
  }
  Platform again(dir.Path());
  EXPECT_EQ(again.DeviceUniqueIdentifier(), first);
  // The file holds the id followed by a single newline.
  EXPECT_EQ(ReadFile(dir / kDeviceIdFileName), first + "\n");

  TempDir other;
  // A different directory gets its own id, so the id belongs to the directory and not to the
  // process.
  EXPECT_NE(Platform(other.Path()).DeviceUniqueIdentifier(), first);
}

TEST(DeviceId, RandomIdsAreVersionFourAndDistinct) {
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    std::string id = MakeRandomDeviceId();
    ASSERT_TRUE(IsValidDeviceId(id)) << id;
    // In the 8-4-4-4-12 layout index 14 is the version digit, and index 19 holds the variant,
    // which may be 8, 9, a or b.
    EXPECT_EQ(id[14], '4');
    EXPECT_NE(std::string("89ab").find(id[19]), std::string::npos);
    seen.insert(id);
  }
  // The set drops repeats, so a size of 200 means no id came up twice.
  EXPECT_EQ(seen.size(), 200u);
}

TEST(DeviceId, ADamagedFileIsMovedAsideAndReplaced) {
  TempDir dir;
  WriteFile(dir / kDeviceIdFileName, "not-an-id");
  LogCapture log;
  log.ExpectErrors();
  std::string id = LoadOrCreateDeviceId(dir.Path());
  EXPECT_TRUE(IsValidDeviceId(id));
  // The unreadable contents are kept under a numbered name instead of being overwritten.
  EXPECT_EQ(ReadFile(dir / "device-id.damaged-1"), "not-an-id");
  EXPECT_TRUE(log.Contains("device-id.damaged-1"));
  // A second load must return the replacement, not make yet another id.
  EXPECT_EQ(LoadOrCreateDeviceId(dir.Path()), id);
}

// ---- Vibration, screen shape, settings -----------------------------------------------------

TEST(Vibration, EveryCallIsCountedAndLogged) {
  Platform platform;
  LogCapture log;
  platform.Vibrate();
  platform.Vibrate();
  EXPECT_EQ(platform.VibrationCount(), 2);
  EXPECT_EQ(log.Count("vibrate"), 2);
}

TEST(ScreenShape, SafeAreaIsTheWholeScreenUnlessSet) {
  Platform platform;
  platform.SetScreenSize(2400, 1080);
  EXPECT_EQ(platform.SafeArea(), (PixelRect{0, 0, 2400, 1080}));
  EXPECT_TRUE(platform.Cutouts().empty());
  platform.SetScreenSize(1920, 1080);
  // With no safe area set, the result follows each change of screen size.
  EXPECT_EQ(platform.SafeArea(), (PixelRect{0, 0, 1920, 1080}));

  // The four numbers are left, top, width and height: 88 + 2224 leaves 88 pixels free on the right
  // of a 2400-pixel screen. It is set while the screen is still 1920 wide, and is neither clamped
  // then nor altered by the later resize.
  platform.SetSafeArea(PixelRect{88, 0, 2224, 1080});
  platform.AddCutout(PixelRect{0, 440, 88, 200});
  platform.SetScreenSize(2400, 1080);
  EXPECT_EQ(platform.SafeArea(), (PixelRect{88, 0, 2224, 1080}));
  ASSERT_EQ(platform.Cutouts().size(), 1u);
  EXPECT_EQ(platform.Cutouts()[0], (PixelRect{0, 440, 88, 200}));
  // Clearing the value brings back the whole screen at its current size.
  platform.SetSafeArea(std::nullopt);
  EXPECT_EQ(platform.SafeArea(), (PixelRect{0, 0, 2400, 1080}));
}

struct RectText {
  const char* text;
  // Empty when the text must be refused.
  std::optional<PixelRect> rect;
  friend std::ostream& operator<<(std::ostream& out, const RectText& r) { return out << '"' << r.text << '"'; }
};

class PixelRectText : public testing::TestWithParam<RectText> {};

TEST_P(PixelRectText, ParsesTheCommandLineForm) {
  std::string error;
  std::optional<PixelRect> rect = ParsePixelRect(GetParam().text, error);
  EXPECT_EQ(rect, GetParam().rect) << GetParam().text;
  // The error text is filled exactly when no rectangle is returned, so a caller can rely on either
  // one.
  EXPECT_EQ(error.empty(), GetParam().rect.has_value()) << error;
}

// Spaces around numbers, a negative origin and fractions are accepted. A negative width, a
// non-finite size, a wrong number of fields or trailing characters are refused.
INSTANTIATE_TEST_SUITE_P(Texts, PixelRectText,
                         testing::Values(RectText{"0,0,1280,720", PixelRect{0, 0, 1280, 720}},
                                         RectText{" 88, 0 ,2224,1080", PixelRect{88, 0, 2224, 1080}},
                                         RectText{"-10,5.5,100,50", PixelRect{-10, 5.5f, 100, 50}},
                                         RectText{"", std::nullopt}, RectText{"1,2,3", std::nullopt},
                                         RectText{"1,2,3,4,5", std::nullopt}, RectText{"1,,3,4", std::nullopt},
                                         RectText{"a,b,c,d", std::nullopt}, RectText{"1,2,3,4x", std::nullopt},
                                         RectText{"0,0,-1,10", std::nullopt}, RectText{"0,0,nan,10", std::nullopt},
                                         RectText{"0,0,inf,10", std::nullopt}),
                         [](const testing::TestParamInfo<RectText>& info) { return test_support::CaseName(info.index, info.param.text); });

TEST(PlatformSettings, ReachabilityAndFrameRateAreSettings) {
  Platform platform;
  EXPECT_TRUE(platform.IsInternetReachable());
  platform.SetInternetReachable(false);
  EXPECT_FALSE(platform.IsInternetReachable());
  platform.SetTargetFrameRate(30);
  EXPECT_EQ(platform.TargetFrameRate(), 30);
}

TEST(PlatformSettings, MainIsTheInstalledPlatformOrOneThatOpensNothing) {
  {
    Platform platform;
    Platform::SetMain(&platform);
    EXPECT_EQ(&Platform::Main(), &platform);
  }
  // The platform uninstalls itself when it goes; the fallback only logs what it would open.
  LogCapture log;
  // The fallback reports success although nothing is opened, so callers carry on as usual.
  EXPECT_TRUE(Platform::Main().OpenAddress("https://example.com/terms"));
  EXPECT_TRUE(log.Contains("not opened"));
  // The fallback still applies the address rules, so a refused scheme returns false here too.
  EXPECT_FALSE(Platform::Main().OpenAddress("javascript:x"));
}

}  // namespace
}  // namespace engine
