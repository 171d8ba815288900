/*
 * Checks how progress, settings and lists travel between the player service and the preference
 * store. Lists are stored as text with '~' between entries. GetList reads strictly: one bad piece
 * gives an error and no entries at all. GetDataLevel and GetReplayLevel instead repair a damaged
 * list, keeping the readable entries and filling up to 301. Most tests write raw text into a
 * memory-only store and look at both sides; the last one saves to a directory and reads it back
 * through a second store.
 */
#include <gtest/gtest.h>

#include "support/case_names.h"

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/prefs/preference_store.h"
#include "game/player/player_service.h"
#include "tests/support/temp_dir.h"

using Services::ListFormatError;
using Services::PlayerService;

namespace {

struct PlayerServiceTest : testing::Test {
  engine::PreferenceStore store;  // memory only
  // Built from `store`, so it has to be declared after it: members are initialised in the order of
  // declaration.
  PlayerService player{store};
};

TEST_F(PlayerServiceTest, FreshInstallDefaults) {
  std::vector<int> level = player.GetDataLevel();
  ASSERT_EQ(level.size(), 301u);
  // In the progress list 0 is an open level and -1 a locked one, so a new player can enter only
  // the first.
  EXPECT_EQ(level[0], 0);
  for (std::size_t i = 1; i < level.size(); ++i) ASSERT_EQ(level[i], -1) << i;
  EXPECT_EQ(player.GetReplayLevel(), std::vector<int>(301, 0));
  EXPECT_TRUE(player.GetVibrate());
  EXPECT_EQ(player.GetMusicVolume(), 1.0f);
  EXPECT_EQ(player.GetSoundVolume(), 1.0f);
  EXPECT_EQ(player.GetScore(), 0);
  EXPECT_EQ(player.GetLevel(), 0);
  EXPECT_FALSE(store.HasKey("level"));  // reading writes nothing
}

TEST_F(PlayerServiceTest, UntouchedProgressListIsStoredAsDecimalsJoinedByTilde) {
  player.SaveDataLevel(player.GetDataLevel());
  std::string text = store.GetString("level");
  EXPECT_EQ(text.substr(0, 9), "0~-1~-1~-");
  EXPECT_EQ(text.size(), 1u + 300u * 3u);  // "0" and 300 times "~-1"
  EXPECT_EQ(text.substr(text.size() - 3), "~-1");
}

TEST_F(PlayerServiceTest, ListRoundTrip) {
  // Three entries come back as three: a list that reads without error is not padded to 301, which
  // happens only on a missing or damaged one.
  player.SaveDataLevel({3, 0, -1});
  EXPECT_EQ(store.GetString("level"), "3~0~-1");
  EXPECT_EQ(player.GetDataLevel(), (std::vector<int>{3, 0, -1}));
  // The returned list is the caller's own.
  std::vector<int> replay = player.GetReplayLevel();
  // Changes the copy only; the store learns of it through SetReplayLevel.
  replay[4] = 7;
  EXPECT_EQ(player.GetReplayLevel()[4], 0);
  player.SetReplayLevel(replay);
  EXPECT_EQ(player.GetReplayLevel()[4], 7);
}

TEST_F(PlayerServiceTest, EmptyTextIsTheEmptyListButAnAbsentKeyIsTheDefault) {
  const std::vector<int> fallback{5, 6};
  EXPECT_EQ(player.GetList<int>("never", fallback).list, fallback);
  // The element type is spelled out because it cannot be deduced from nullptr. The key is still
  // written, and that is what keeps the fallback from being used on the next read.
  player.SaveList<int>("empty", nullptr);  // a missing list is the empty one
  EXPECT_TRUE(store.HasKey("empty"));
  EXPECT_EQ(store.GetString("empty"), "");
  EXPECT_TRUE(player.GetList<int>("empty", fallback).list.empty());
  player.SaveList("empty too", std::vector<int>{});
  EXPECT_TRUE(player.GetList<int>("empty too", fallback).list.empty());
}

TEST_F(PlayerServiceTest, TextElementWithSeparatorIsRefusedAndTheOldValueStays) {
  EXPECT_TRUE(player.SaveList("names", std::vector<std::string>{"a", "b c"}).Ok());
  EXPECT_EQ(store.GetString("names"), "a~b c");
  {
    engine::LogCapture log;
    // A logged error fails a test by itself, so the capture has to be told that one is coming.
    log.ExpectErrors();
    // "x~y" would read back as two entries. The refusal covers the whole list, so the valid "ok"
    // before it is not stored either.
    PlayerService::ListSaved saved = player.SaveList("names", std::vector<std::string>{"ok", "x~y"});
    EXPECT_FALSE(saved.Ok());
    EXPECT_EQ(saved.error, "Invalid input. Input contain '~'.");
    EXPECT_EQ(log.Count("preference 'names' not saved: Invalid input. Input contain '~'."), 1);
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 1);
  }
  EXPECT_EQ(store.GetString("names"), "a~b c");
  EXPECT_EQ(player.GetList<std::string>("names", {}).list, (std::vector<std::string>{"a", "b c"}));
  // Empty pieces are kept for texts.
  store.SetString("names", "~x~");
  EXPECT_EQ(player.GetList<std::string>("names", {}).list, (std::vector<std::string>{"", "x", ""}));
}

TEST_F(PlayerServiceTest, FloatListRoundTripsExactly) {
  // 1e-7f guards the precision of the text: written with six decimals it would come back as 0.
  player.SaveList("f", std::vector<float>{0.1f, -2.5f, 1e-7f});
  EXPECT_EQ(player.GetList<float>("f", {}).list, (std::vector<float>{0.1f, -2.5f, 1e-7f}));
}

// `value` is compared only when `valid` is true; the refused pieces just carry 0.
struct Piece {
  const char* text;
  bool valid;
  int value;
};
// The quotes make an empty piece or a leading space visible in a failure message.
void PrintTo(const Piece& p, std::ostream* os) { *os << '"' << p.text << '"'; }
struct IntegerPieceTest : testing::TestWithParam<Piece> {};

TEST_P(IntegerPieceTest, ParsesPlainDecimalsWithAnOptionalSign) {
  engine::PreferenceStore store;
  PlayerService player(store);
  // The piece is put second, after a good entry. That fixes the expected error index at 1, and it
  // lets the empty piece be tested: "1~" is two pieces, whereas an empty text alone would be a
  // valid empty list.
  store.SetString("k", std::string("1~") + GetParam().text);
  Services::ListRead<int> read = player.GetList<int>("k", {});
  if (GetParam().valid) {
    // The streamed part is evaluated only when the check fails, so `error` is not dereferenced on
    // a good read.
    EXPECT_TRUE(read.Ok()) << read.error->what();
    EXPECT_EQ(read.list, (std::vector<int>{1, GetParam().value}));
  } else {
    ASSERT_FALSE(read.Ok());
    EXPECT_EQ(read.error->index, 1u);
    EXPECT_EQ(read.error->piece, GetParam().text);
    EXPECT_TRUE(read.list.empty());
  }
}

// 2147483647 is the largest 32-bit int, and one more must be an error instead of wrapping round.
// The texts cannot serve as test names themselves, being empty or full of signs, so names are
// built from the index as well.
INSTANTIATE_TEST_SUITE_P(Pieces, IntegerPieceTest,
                         testing::Values(Piece{"-1", true, -1}, Piece{"+3", true, 3}, Piece{"-0", true, 0},
                                         Piece{"2147483647", true, 2147483647}, Piece{"", false, 0},
                                         Piece{"2147483648", false, 0}, Piece{"3a", false, 0},
                                         Piece{" 3", false, 0}, Piece{"-", false, 0}, Piece{"+-3", false, 0},
                                         Piece{"1.5", false, 0}),
                         [](const testing::TestParamInfo<Piece>& info) { return test_support::CaseName(info.index, info.param.text); });

TEST_F(PlayerServiceTest, CorruptListFailsTheCodecWithItsPlace) {
  // Splits into "3", "2", "" and "x". Both of the last two are bad, but the error names the first
  // of them, entry 2.
  store.SetString("level", "3~2~~x");
  engine::LogCapture log;
  Services::ListRead<int> read = player.GetList<int>("level", {7});
  ASSERT_FALSE(read.Ok());
  const ListFormatError& e = *read.error;
  EXPECT_EQ(e.key, "level");
  EXPECT_EQ(e.index, 2u);
  EXPECT_EQ(e.piece, "");
  EXPECT_STREQ(e.what(), "preference 'level': entry 2 ('') is not an integer");
  EXPECT_TRUE(read.list.empty());  // neither a part of the list nor the default
  EXPECT_EQ(store.GetString("level"), "3~2~~x");  // nothing repaired or rewritten
  EXPECT_TRUE(log.Lines().empty());  // the caller decides what to report
}

TEST_F(PlayerServiceTest, CorruptProgressListKeepsWhatCanBeRead) {
  // Six pieces, the last one empty because of the closing '~'. Entry 2 follows a 2 and entry 5
  // follows a 1, both wins, so both become 0; entry 6 is past the stored text and gets -1.
  store.SetString("level", "3~2~oops~-1~1~");
  engine::LogCapture log;
  log.ExpectErrors();
  std::vector<int> level = player.GetDataLevel();
  ASSERT_EQ(level.size(), 301u);
  // Readable entries kept; "oops" follows a win, so that level is open; the empty last piece follows
  // a win too; everything after is as fresh.
  EXPECT_EQ(std::vector<int>(level.begin(), level.begin() + 7), (std::vector<int>{3, 2, 0, -1, 1, 0, -1}));
  // Two pieces are unreadable, yet there is a single error line and it names the first.
  EXPECT_EQ(log.Count("preference 'level': entry 2 ('oops') is not an integer"), 1);
  EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 1);
  // Nothing is rewritten until the game saves the list again.
  EXPECT_EQ(store.GetString("level"), "3~2~oops~-1~1~");
  player.SaveDataLevel(level);
  EXPECT_EQ(player.GetDataLevel(), level);

  // The replay list has no rule about the level before: a bad or absent entry becomes 0, and the 2
  // after the damage keeps its place.
  store.SetString("replay", "4~zz~2");
  std::vector<int> replay = player.GetReplayLevel();
  ASSERT_EQ(replay.size(), 301u);
  EXPECT_EQ(std::vector<int>(replay.begin(), replay.begin() + 4), (std::vector<int>{4, 0, 2, 0}));
}

// A stored list longer than any small-string buffer: the repair must read the pieces while the text
// they point into is still alive, or the first entries come back as garbage (ASan names the read).
TEST_F(PlayerServiceTest, LongCorruptProgressListKeepsEveryReadableEntry) {
  std::vector<int> stored(301);
  for (std::size_t i = 0; i < stored.size(); ++i) stored[i] = static_cast<int>(i % 4) - 1;  // -1, 0, 1, 2
  std::string text;
  for (std::size_t i = 0; i < stored.size(); ++i) {
    if (i > 0) text += "~";
    // Without the damage entry 150 would hold 150 % 4 - 1 = 1, so the -1 expected below can only
    // come from the repair rule.
    text += i == 150 ? "bad" : std::to_string(stored[i]);
  }
  store.SetString("level", text);
  engine::LogCapture log;
  log.ExpectErrors();
  std::vector<int> level = player.GetDataLevel();
  ASSERT_EQ(level.size(), 301u);
  for (std::size_t i = 0; i < stored.size(); ++i) {
    if (i != 150) {
      ASSERT_EQ(level[i], stored[i]) << "entry " << i;
    }
  }
  EXPECT_EQ(level[150], -1);  // entry 149 (value 0) was not won: the damaged level stays locked
  EXPECT_EQ(log.Count("1 unreadable entries take their fresh value, the other 300 are kept"), 1);
}

TEST_F(PlayerServiceTest, SettingsReachTheStoreAndTheirListeners) {
  std::vector<std::string> heard;
  player.OnMusicVolumeChange = [&](float v) { heard.push_back("music " + std::to_string(v)); };
  player.OnSoundVolumeChange = [&](float v) { heard.push_back("sound " + std::to_string(v)); };
  // A listener that reads the setting back while being told still gets the old value, so it has to
  // use its argument.
  player.OnVibrateChange = [&](bool on) {
    heard.push_back(std::string("vibrate ") + (on ? "on" : "off"));
    EXPECT_EQ(store.GetInt("vbr", 1), 1);  // told before it is stored
  };
  player.SetMusicVolume(0.0f);
  player.SetSoundVolume(0.5f);
  player.SetVibrate(false);
  EXPECT_EQ(heard, (std::vector<std::string>{"music 0.000000", "sound 0.500000", "vibrate off"}));
  EXPECT_EQ(store.GetInt("vbr", 1), 0);
  EXPECT_FALSE(player.GetVibrate());
  EXPECT_EQ(player.GetMusicVolume(), 0.0f);
  EXPECT_EQ(player.GetSoundVolume(), 0.5f);
  store.SetInt("vbr", 7);  // any non-zero value is on
  EXPECT_TRUE(player.GetVibrate());
  player.SetScore(12);
  player.SetLevel(4);
  EXPECT_EQ(store.GetInt("scr"), 12);
  EXPECT_EQ(store.GetInt("lvl"), 4);
}

TEST(PlayerServiceDiskTest, SaveWritesProgressForTheNextRun) {
  test_support::TempDir dir;
  {
    // The inner block destroys this store before the second one opens the same directory, so the
    // values read later must come from disk.
    engine::PreferenceStore store(dir.Path());
    PlayerService player(store);
    std::vector<int> level = player.GetDataLevel();
    level[0] = 3;
    level[1] = 0;
    player.SaveDataLevel(level);
    player.SetVibrate(false);
    EXPECT_TRUE(player.Save().ok);
    EXPECT_FALSE(store.HasUnsavedChanges());
  }
  engine::PreferenceStore store(dir.Path());
  PlayerService player(store);
  EXPECT_EQ(player.GetDataLevel()[0], 3);
  EXPECT_EQ(player.GetDataLevel()[1], 0);
  EXPECT_FALSE(player.GetVibrate());
}

}  // namespace
