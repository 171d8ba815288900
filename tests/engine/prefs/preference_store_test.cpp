/*
 * Exercises a key/value preference store against real files in a temporary directory. A test
 * changes and flushes one store, then opens another on the same directory or decodes the file
 * itself, so the checks see what reached the disk and not what memory held. Loading happens in the
 * constructor, so whatever the next store should find must be flushed, damaged or planted before
 * it is built. Damage is made by rewriting files directly, and failed writes come from a FileIo
 * subclass whose fault can be changed between flushes. Time reaches the store only as Tick's
 * argument in these tests, so the timing cases run without waiting.
 */
#include "engine/prefs/preference_store.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <unistd.h>

#include "engine/core/log.h"
#include "support/temp_dir.h"

namespace engine {
namespace {

using test_support::ReadFile;
using test_support::TempDir;
using test_support::WriteFile;

std::filesystem::path Live(const TempDir& dir) { return dir / PreferenceStore::kFileName; }
std::filesystem::path Backup(const TempDir& dir) { return dir / (std::string(PreferenceStore::kFileName) + ".bak"); }
std::filesystem::path Temp(const TempDir& dir) { return dir / PreferenceStore::TempFileName(); }

// The values a file on disk decodes to, or an empty map for a file that does not decode.
PrefMap OnDisk(const std::filesystem::path& path) {
  // A file that fails to decode becomes an empty map, so a caller notices it as a missing key when
  // it looks one up.
  prefs_file::DecodeResult decoded = prefs_file::Decode(ReadFile(path));
  return decoded.ok ? decoded.values : PrefMap{};
}

TEST(PreferenceStore, RoundTripsEveryTypeAndKeepsTypesApart) {
  TempDir dir;
  {
    PreferenceStore store(dir.Path());
    EXPECT_EQ(store.LoadedFrom(), PreferenceStore::Source::Defaults);
    store.SetInt("level", -7);
    store.SetInt("big", INT_MIN);
    store.SetFloat("mvl", 0.25f);
    // Text with six decimals would turn this value into 0.000000; the exact comparison after the
    // reload rules out such a loss.
    store.SetFloat("tiny", 1e-30f);
    store.SetString("FirstTimeLoad", "12/23/2026 2:39:11 PM");
    store.SetString("empty", "");
    // The length is passed because the text has a zero byte in it: without the 5, the string would
    // end after "a". The zero, the 0xff and the newline must all come back.
    store.SetString("binary", std::string("a\0~\xff\n", 5));
    ASSERT_TRUE(store.Flush());
  }
  PreferenceStore store(dir.Path());
  EXPECT_EQ(store.LoadedFrom(), PreferenceStore::Source::Live);
  EXPECT_EQ(store.GetInt("level"), -7);
  EXPECT_EQ(store.GetInt("big"), INT_MIN);
  EXPECT_EQ(store.GetFloat("mvl"), 0.25f);
  EXPECT_EQ(store.GetFloat("tiny"), 1e-30f);
  EXPECT_EQ(store.GetString("FirstTimeLoad"), "12/23/2026 2:39:11 PM");
  EXPECT_TRUE(store.HasKey("empty"));
  EXPECT_EQ(store.GetString("empty", "default"), "");
  EXPECT_EQ(store.GetString("binary"), std::string("a\0~\xff\n", 5));

  // A key holds one type; reading it as another gives the caller's default.
  EXPECT_EQ(store.GetString("level", "none"), "none");
  // There is no conversion even where one would be exact: the stored int -7 reads as the default
  // 3.5, not as -7.0.
  EXPECT_EQ(store.GetFloat("level", 3.5f), 3.5f);
  EXPECT_EQ(store.GetInt("mvl", 9), 9);
  EXPECT_EQ(store.GetInt("FirstTimeLoad", 4), 4);
  EXPECT_EQ(store.GetInt("absent", 11), 11);

  // Writing another type replaces the value and its type.
  store.SetString("level", "3~0~-1");
  // The default differs from the earlier -7, so an int left behind by the type change would show.
  EXPECT_EQ(store.GetInt("level", -100), -100);
  EXPECT_EQ(store.GetString("level"), "3~0~-1");
}

TEST(PreferenceStore, HasKeyAndDeleteSurviveAReload) {
  TempDir dir;
  {
    PreferenceStore store(dir.Path());
    store.SetInt("showGDPR", 1);
    store.SetInt("iru", 1);
    EXPECT_TRUE(store.HasKey("showGDPR"));
    EXPECT_FALSE(store.HasKey("showgdpr"));
    store.DeleteKey("iru");
    // Deleting a key that was never set is allowed and does nothing.
    store.DeleteKey("never-set");
    EXPECT_FALSE(store.HasKey("iru"));
    EXPECT_EQ(store.GetInt("iru", 5), 5);
    ASSERT_TRUE(store.Flush());
  }
  PreferenceStore store(dir.Path());
  EXPECT_TRUE(store.HasKey("showGDPR"));
  EXPECT_FALSE(store.HasKey("iru"));
  store.DeleteAll();
  ASSERT_TRUE(store.Flush());
  // Has to load as a good store without keys. Falling back to the backup made by the last flush
  // would bring showGDPR back. The first store is still open here, but it has nothing unsaved that
  // could overwrite the file.
  PreferenceStore reloaded(dir.Path());
  EXPECT_FALSE(reloaded.HasKey("showGDPR"));
}

TEST(PreferenceStore, FlushKeepsThePreviousGoodFileAsBackup) {
  TempDir dir;
  PreferenceStore store(dir.Path());
  store.SetInt("tru", 1);
  ASSERT_TRUE(store.Flush());
  // The second flush is the one that makes a backup: the file holding 1 becomes .bak and the file
  // holding 2 takes the live name.
  store.SetInt("tru", 2);
  ASSERT_TRUE(store.Flush());
  EXPECT_EQ(std::get<int>(OnDisk(Live(dir)).at("tru")), 2);
  EXPECT_EQ(std::get<int>(OnDisk(Backup(dir)).at("tru")), 1);
  EXPECT_FALSE(std::filesystem::exists(Temp(dir)));
}

TEST(PreferenceStore, MemoryOnlyStoreSaysItWroteNothing) {
  // Built without a directory, the store works in memory, but Flush must report failure with a
  // reason so that a caller doesn't take the values as saved.
  PreferenceStore store;
  store.SetInt("a", 1);
  EXPECT_EQ(store.GetInt("a"), 1);
  FlushResult result = store.Flush();
  EXPECT_FALSE(result.ok);
  EXPECT_FALSE(result.error.empty());
}

// ---- Damaged files -------------------------------------------------------------------------

struct Damage {
  const char* name;
  // Gets the bytes of a good live file and returns what to put in its place. It is a plain
  // function pointer, so the lambdas in the table can't capture anything.
  std::string (*apply)(std::string good);
  const char* reason = nullptr;  // in the log line, when given
  // Lets the test framework print the case name in its messages instead of the raw bytes of the
  // struct.
  friend std::ostream& operator<<(std::ostream& out, const Damage& d) { return out << d.name; }
};

std::string Flip(std::string bytes, size_t at) {
  // Exactly one bit changes, which a CRC is certain to detect. The index isn't checked, so `at`
  // must lie inside the string.
  bytes[at] = static_cast<char>(bytes[at] ^ 0x40);
  return bytes;
}

std::string U32(std::uint32_t v) {
  // Lowest byte first, whatever the byte order of the machine: 0x0102 becomes 02 01 00 00.
  std::string out;
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
  return out;
}

std::string IntEntry(std::uint8_t type, const std::string& key, std::uint32_t value) {
  // One type byte, the key length, the key, then the value. With the key "lta" that is 1 + 4 + 3 +
  // 4 = 12 bytes.
  return std::string(1, static_cast<char>(type)) + U32(static_cast<std::uint32_t>(key.size())) + key + U32(value);
}

// A payload behind a header that is right in every field, so only the payload's own checks can refuse it.
std::string Sealed(const std::string& payload) {
  // The version follows the magic directly and the checksum starts eight bytes after the version
  // does. The offsets 9 and 17 used in the table are also eight apart, so they hit the same byte
  // of each field.
  return std::string(prefs_file::kMagic, sizeof prefs_file::kMagic) + U32(prefs_file::kVersion) +
         U32(static_cast<std::uint32_t>(payload.size())) + U32(prefs_file::Crc32(payload)) + payload;
}

// The cases up to extra_bytes spoil the file as a whole or its header. The last four are sealed
// with a correct size and checksum, so they reach the entry parser. In entry_past_the_end the
// count says 2 but the payload is 4 + 12 = 16 bytes, so the parser runs out exactly where the
// second entry's type byte should be.
const Damage kDamages[] = {
    {"garbage", [](std::string) { return std::string("this is not a preference file at all, just text"); }},
    {"empty", [](std::string) { return std::string(); }},
    {"cut_in_header", [](std::string good) { return good.substr(0, 11); }},
    {"cut_in_payload", [](std::string good) { return good.substr(0, good.size() - 3); }},
    {"payload_bit_flip", [](std::string good) { return Flip(good, good.size() - 2); }},
    {"crc_bit_flip", [](std::string good) { return Flip(good, 17); }},
    {"magic", [](std::string good) { return Flip(good, 0); }},
    {"future_version", [](std::string good) { return Flip(good, 9); }},
    {"extra_bytes", [](std::string good) { return good + "xx"; }},
    {"duplicate_key", [](std::string) { return Sealed(U32(2) + IntEntry(1, "lta", 1) + IntEntry(1, "lta", 2)); },
     "key appears twice"},
    {"unknown_type", [](std::string) { return Sealed(U32(1) + IntEntry(9, "lta", 1)); }, "unknown entry type 9"},
    {"trailing_bytes", [](std::string) { return Sealed(U32(1) + IntEntry(1, "lta", 1) + "xx"); }, "bytes left after"},
    {"entry_past_the_end", [](std::string) { return Sealed(U32(2) + IntEntry(1, "lta", 1)); },
     "payload ends inside an entry type"},
};

class DamagedStore : public testing::TestWithParam<Damage> {};

TEST_P(DamagedStore, IsMovedAsideAndTheBackupLoads) {
  TempDir dir;
  {
    // Two flushes with different values are needed: "1~0~-1" ends up in the backup and "2~1~0" in
    // the live file, so the value read later tells which file was used.
    PreferenceStore store(dir.Path());
    store.SetString("level", "1~0~-1");
    ASSERT_TRUE(store.Flush());
    store.SetString("level", "2~1~0");
    ASSERT_TRUE(store.Flush());
  }
  std::string damaged = GetParam().apply(ReadFile(Live(dir)));
  WriteFile(Live(dir), damaged);

  // Must exist before the store is built, because the constructor does the loading and logs the
  // damage.
  LogCapture log;
  log.ExpectErrors();
  PreferenceStore store(dir.Path());
  EXPECT_EQ(store.LoadedFrom(), PreferenceStore::Source::Backup);
  EXPECT_EQ(store.GetString("level"), "1~0~-1");

  // The damaged bytes are kept, untouched, beside the live name; the log names where.
  std::filesystem::path aside = dir / "prefs.dat.damaged-1";
  ASSERT_TRUE(std::filesystem::exists(aside));
  EXPECT_EQ(ReadFile(aside), damaged);
  EXPECT_TRUE(log.Contains(Live(dir).string()));
  EXPECT_TRUE(log.Contains(aside.string()));
  if (GetParam().reason) {
    // Without this check a sealed case could pass for the wrong reason, for example if the header
    // helper went out of step with the format and the file was refused before its entries were
    // read.
    EXPECT_TRUE(log.Contains(GetParam().reason)) << "refused for its own reason";
  }

  // The next flush makes a live file again and leaves the damaged copy alone.
  ASSERT_TRUE(store.Flush());
  // No setter has run since the load, yet the flush wrote a file. A store recovered from its
  // backup therefore counts as having something to write, unlike one loaded from a good live file.
  EXPECT_EQ(std::get<std::string>(OnDisk(Live(dir)).at("level")), "1~0~-1");
  EXPECT_EQ(ReadFile(aside), damaged);
}

// The case names become part of the test names, so they must be unique and use only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Kinds, DamagedStore, testing::ValuesIn(kDamages),
                         [](const testing::TestParamInfo<Damage>& info) { return info.param.name; });

TEST(PreferenceStore, BothFilesDamagedStartsEmptyAndKeepsBoth) {
  TempDir dir;
  WriteFile(Live(dir), "junk one");
  WriteFile(Backup(dir), "junk two");
  // Takes the first number, so the damaged live file has to move on to damaged-2 instead of
  // overwriting this copy. Numbers are counted per file name, which is why the backup still gets
  // damaged-1.
  WriteFile(dir / "prefs.dat.damaged-1", "an older damaged copy");
  LogCapture log;
  log.ExpectErrors();
  PreferenceStore store(dir.Path());
  EXPECT_EQ(store.LoadedFrom(), PreferenceStore::Source::Defaults);
  EXPECT_FALSE(store.HasKey("level"));
  EXPECT_EQ(ReadFile(dir / "prefs.dat.damaged-1"), "an older damaged copy");
  EXPECT_EQ(ReadFile(dir / "prefs.dat.damaged-2"), "junk one");
  EXPECT_EQ(ReadFile(dir / "prefs.dat.bak.damaged-1"), "junk two");
  // One error for each file refused.
  EXPECT_EQ(log.CountLevel(LogLevel::Error), 2);
}

TEST(PreferenceStore, LiveFileDamagedWhileRunningIsMovedAsideAtTheNextFlush) {
  TempDir dir;
  PreferenceStore store(dir.Path());
  store.SetInt("tru", 1);
  ASSERT_TRUE(store.Flush());
  // The flush must look at the live file before turning it into the backup. Renaming it unseen
  // would put this junk in the place of the last good copy.
  WriteFile(Live(dir), "scribbled over by something else");
  store.SetInt("tru", 2);
  LogCapture log;
  log.ExpectErrors();
  ASSERT_TRUE(store.Flush());
  EXPECT_EQ(ReadFile(dir / "prefs.dat.damaged-1"), "scribbled over by something else");
  EXPECT_EQ(std::get<int>(OnDisk(Live(dir)).at("tru")), 2);
  EXPECT_TRUE(log.Contains("prefs.dat.damaged-1"));
}

// ---- Failed flushes ------------------------------------------------------------------------

// Real file operations with one fault switched on.
class FaultyIo : public FileIo {
 public:
  enum class Fault { None, DiskFull, IoError, ShortWrite, SyncFails, RenameOverLiveFails, RenameToBackupFails, DirSyncFails };
  Fault fault = Fault::None;
  // The most bytes one write accepts; the default sets no limit.
  size_t maxChunk = SIZE_MAX;
  int writes = 0;  // files written (or tried), each flush writes one

  bool WriteDurable(const std::filesystem::path& path, std::string_view data, std::string& error) override {
    ++writes;
    // The real routine comes back to WriteSome and SyncFd below through virtual calls, which is
    // how those faults get into the middle of a write.
    return FileIo::WriteDurable(path, data, error);
  }

  bool Rename(const std::filesystem::path& from, const std::filesystem::path& to, std::string& error) override {
    // The renames are told apart by extension: a .tmp source is the new file going live, a .bak
    // target is the old one becoming the backup. Moving a damaged file aside matches neither and
    // goes through.
    bool overLive = from.extension() == ".tmp";
    bool toBackup = to.extension() == ".bak";
    if ((fault == Fault::RenameOverLiveFails && overLive) || (fault == Fault::RenameToBackupFails && toBackup)) {
      error = "injected rename failure";
      return false;
    }
    return FileIo::Rename(from, to, error);
  }
  bool SyncDirectory(const std::filesystem::path& directory, std::string& error) override {
    if (fault == Fault::DirSyncFails) {
      error = "injected directory sync failure";
      return false;
    }
    return FileIo::SyncDirectory(directory, error);
  }

 protected:
  ssize_t WriteSome(int fd, const char* data, size_t size) override {
    // Failures look as they do from the system call, -1 with errno set. ShortWrite ends with 0
    // instead, which is no error and sets no errno: of 35 bytes it takes 10, 10 and 10, then 0 for
    // the last 5. A caller that just retried would loop forever.
    switch (fault) {
      case Fault::DiskFull: errno = ENOSPC; return -1;
      case Fault::IoError: errno = EIO; return -1;
      // The device takes a few bytes, then no more.
      case Fault::ShortWrite: return size > 10 ? ::write(fd, data, 10) : 0;
      default: return FileIo::WriteSome(fd, data, std::min(size, maxChunk));
    }
  }
  int SyncFd(int fd) override {
    if (fault == Fault::SyncFails) {
      errno = EIO;
      return -1;
    }
    return FileIo::SyncFd(fd);
  }
};

struct FlushFault {
  const char* name;
  FaultyIo::Fault fault;
  friend std::ostream& operator<<(std::ostream& out, const FlushFault& f) { return out << f.name; }
};

class FailedFlush : public testing::TestWithParam<FlushFault> {};

TEST_P(FailedFlush, KeepsMemoryAndTheLastGoodFileAndALaterFlushSucceeds) {
  TempDir dir;
  // Declared before the store so that it is destroyed after it: the store keeps using this object,
  // even for the flush in its destructor.
  FaultyIo io;
  PreferenceStore store(dir.Path(), io);
  store.SetString("level", "1~0");
  store.SetInt("tru", 1);
  // Also needed for rename_to_backup_fails: a first flush has no live file to back up, so that
  // fault would never be reached.
  ASSERT_TRUE(store.Flush());

  store.SetString("level", "3~2~0");
  store.DeleteKey("tru");
  io.fault = GetParam().fault;
  LogCapture log;
  FlushResult failed = store.Flush();
  EXPECT_FALSE(failed.ok);
  EXPECT_FALSE(failed.error.empty());
  EXPECT_TRUE(log.Contains("flush failed"));
  EXPECT_TRUE(store.HasUnsavedChanges());
  EXPECT_EQ(store.GetString("level"), "3~2~0");
  EXPECT_FALSE(store.HasKey("tru"));
  EXPECT_FALSE(std::filesystem::exists(Temp(dir)));

  // Whatever failed, the disk holds a complete store a restart would load: the last good one, or
  // (once the new file was renamed into place) the new one.
  {
    // Opening a second store here is harmless to the first: it changes nothing, so it writes
    // nothing when it is destroyed.
    PreferenceStore onDisk(dir.Path());
    std::string level = onDisk.GetString("level");
    // The directory is synced after the rename, so the new file is already visible. The flush
    // still has to fail, because the rename may not survive a power loss until that sync succeeds.
    if (GetParam().fault == FaultyIo::Fault::DirSyncFails) {
      EXPECT_EQ(level, "3~2~0");
    } else {
      EXPECT_EQ(level, "1~0");
      EXPECT_EQ(onDisk.GetInt("tru"), 1);
      // Live, not Backup: even if the last rename fails after the backup step, the last good store
      // must still be found under the live name.
      EXPECT_EQ(onDisk.LoadedFrom(), PreferenceStore::Source::Live);
    }
  }

  io.fault = FaultyIo::Fault::None;
  ASSERT_TRUE(store.Flush());
  EXPECT_FALSE(store.HasUnsavedChanges());
  PreferenceStore reloaded(dir.Path());
  EXPECT_EQ(reloaded.GetString("level"), "3~2~0");
  EXPECT_FALSE(reloaded.HasKey("tru"));
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FailedFlush,
    testing::Values(FlushFault{"disk_full", FaultyIo::Fault::DiskFull}, FlushFault{"io_error", FaultyIo::Fault::IoError},
                    FlushFault{"short_write", FaultyIo::Fault::ShortWrite},
                    FlushFault{"fsync_fails", FaultyIo::Fault::SyncFails},
                    FlushFault{"rename_over_live_fails", FaultyIo::Fault::RenameOverLiveFails},
                    FlushFault{"rename_to_backup_fails", FaultyIo::Fault::RenameToBackupFails},
                    FlushFault{"directory_sync_fails", FaultyIo::Fault::DirSyncFails}),
    [](const testing::TestParamInfo<FlushFault>& info) { return info.param.name; });

TEST(PreferenceStore, WritesThatTakeFewBytesAtATimeStillCompleteTheFile) {
  TempDir dir;
  FaultyIo io;
  // The writer has to go on from the count each call returns. The 900 characters alone take at
  // least 300 calls.
  io.maxChunk = 3;
  PreferenceStore store(dir.Path(), io);
  store.SetString("replay", std::string(900, '0'));
  ASSERT_TRUE(store.Flush());
  PreferenceStore reloaded(dir.Path());
  EXPECT_EQ(reloaded.GetString("replay"), std::string(900, '0'));
}

// ---- When flushes happen -------------------------------------------------------------------

TEST(PreferenceStore, TickFlushesAChangeWithinTwoSeconds) {
  TempDir dir;
  PreferenceStore store(dir.Path());
  store.Tick(10.0);
  EXPECT_FALSE(std::filesystem::exists(Live(dir)));  // nothing changed, nothing written

  store.SetInt("maxLevelCurr", 3);
  // The store first sees the change at this tick, and the delay runs from here. With the one
  // second that TickRetriesAFailedFlush shows, the flush is due at about 11.1, well before the
  // loop ends at 12.1.
  store.Tick(10.1);
  store.Tick(10.5);
  EXPECT_FALSE(std::filesystem::exists(Live(dir)));  // changes are gathered for a moment
  for (double t = 10.6; t <= 12.1; t += 1.0 / 60) store.Tick(t);
  ASSERT_TRUE(std::filesystem::exists(Live(dir)));
  EXPECT_EQ(std::get<int>(OnDisk(Live(dir)).at("maxLevelCurr")), 3);
  EXPECT_FALSE(store.HasUnsavedChanges());
}

TEST(PreferenceStore, TickRetriesAFailedFlush) {
  TempDir dir;
  FaultyIo io;
  PreferenceStore store(dir.Path(), io);
  io.fault = FaultyIo::Fault::DiskFull;
  LogCapture log;
  store.SetInt("lta", 45);
  // Ticks at whole tenths of a second (counted in steps, so each time is exact); the change is seen at 0.
  std::vector<double> attempts;
  // Runs the half-open range of tenths and notes the time of each tick that tried to write a file.
  // Failed tries count too, since FaultyIo counts before it writes.
  auto tickUntil = [&](int fromTenth, int toTenth) {
    for (int step = fromTenth; step < toTenth; ++step) {
      int before = io.writes;
      store.Tick(step / 10.0);
      if (io.writes != before) attempts.push_back(step / 10.0);
    }
  };
  tickUntil(0, 80);
  // The first attempt a second after the change, then one every two seconds: 1, 3, 5 and 7 s.
  EXPECT_EQ(attempts, (std::vector<double>{1.0, 3.0, 5.0, 7.0}));
  EXPECT_TRUE(store.HasUnsavedChanges());
  EXPECT_EQ(log.Count("flush failed"), 1);  // one line per run of failures, not one per attempt
  io.fault = FaultyIo::Fault::None;
  // Covers 8.0 to 10.4 s. The failure at 7 s puts the next try at 9 s, which succeeds; with
  // nothing left to save, 9.0 stays the last entry.
  tickUntil(80, 105);
  EXPECT_EQ(attempts.back(), 9.0);
  EXPECT_FALSE(store.HasUnsavedChanges());
  EXPECT_EQ(std::get<int>(OnDisk(Live(dir)).at("lta")), 45);
}

TEST(PreferenceStore, PauseAndDestructionFlush) {
  TempDir dir;
  {
    PreferenceStore store(dir.Path());
    store.SetInt("svl", 1);
    // Coming back from a pause doesn't save; only going into one does, and at once, without
    // waiting for a tick.
    store.OnApplicationPause(false);
    EXPECT_TRUE(store.HasUnsavedChanges());
    store.OnApplicationPause(true);
    EXPECT_FALSE(store.HasUnsavedChanges());
    EXPECT_EQ(std::get<int>(OnDisk(Live(dir)).at("svl")), 1);
    // Left unsaved on purpose: the destructor at the closing brace is what must write it.
    store.SetInt("vbr", 0);
  }
  EXPECT_EQ(std::get<int>(OnDisk(Live(dir)).at("vbr")), 0);
}

// A call that changes nothing leaves nothing to write: the flush after it touches no file.
TEST(PreferenceStore, AFlushWithoutAChangeWritesNothing) {
  struct NoChange {
    const char* name;
    void (*act)(PreferenceStore&);
  };
  for (NoChange c : {NoChange{"nothing", [](PreferenceStore&) {}},
                     NoChange{"the same value again", [](PreferenceStore& s) { s.SetInt("tru", 1); }},
                     NoChange{"the same text again", [](PreferenceStore& s) { s.SetString("level", "1~0"); }},
                     NoChange{"a missing key deleted", [](PreferenceStore& s) { s.DeleteKey("nope"); }}}) {
    TempDir dir;
    FaultyIo io;
    PreferenceStore store(dir.Path(), io);
    store.SetInt("tru", 1);
    store.SetString("level", "1~0");
    ASSERT_TRUE(store.Flush());
    // Taken after the flush that saved the starting values, so any later increase comes from the
    // call under test.
    const int writes = io.writes;
    c.act(store);
    EXPECT_FALSE(store.HasUnsavedChanges()) << c.name;
    EXPECT_TRUE(store.Flush()) << c.name;
    // Ticks up to 2.5 s, past the one-second delay, so a change wrongly noted would be flushed
    // here.
    for (double t = 0; t < 3; t += 0.5) store.Tick(t);
    store.OnApplicationPause(true);
    EXPECT_EQ(io.writes, writes) << c.name;
    EXPECT_FALSE(std::filesystem::exists(Backup(dir))) << c.name << ": no second flush made a backup";
  }
}

// A temp file is a flush that a crash cut short: whatever it holds, the load removes it and never reads it.
TEST(PreferenceStore, TheLoadRemovesAStaleTempFileWithoutReadingIt) {
  struct Stale {
    const char* name;
    bool live;  // a good live file beside it
    std::string temp;
    const char* file = PreferenceStore::kFileName;  // + ".tmp": the name before temp files were per process
  };
  // The value 9 is neither the live file's 1 nor the default -1, so reading the temp file would
  // show at once.
  const std::string complete = prefs_file::Encode({{"tru", 9}});
  for (const Stale& c : {Stale{"complete beside a live file", true, complete}, Stale{"complete alone", false, complete},
                         Stale{"cut short", true, complete.substr(0, 15)}, Stale{"empty", false, ""},
                         Stale{"of another process", true, complete, "prefs.dat.4242"}}) {
    TempDir dir;
    if (c.live) {
      PreferenceStore first(dir.Path());
      first.SetInt("tru", 1);
      ASSERT_TRUE(first.Flush());
    }
    // The last case gives prefs.dat.4242.tmp, so the cleanup has to match temp files by pattern
    // and not just the name this process would use.
    const std::filesystem::path temp = dir / (std::string(c.file) + ".tmp");
    WriteFile(temp, c.temp);
    PreferenceStore store(dir.Path());
    EXPECT_FALSE(std::filesystem::exists(temp)) << c.name;
    EXPECT_EQ(store.LoadedFrom(), c.live ? PreferenceStore::Source::Live : PreferenceStore::Source::Defaults) << c.name;
    EXPECT_EQ(store.GetInt("tru", -1), c.live ? 1 : -1) << c.name;
  }
}

}  // namespace
}  // namespace engine
