// Automatic backups: names, the radio key, saving with the atomic writer,
// the folder, and pruning by age that never removes a radio's first backup
// or its first read.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "clone/CloneBackups.h"
#include "common/TestSupport.h"
#include "file/CloneOpen.h"

namespace twk {
namespace {

namespace fs = std::filesystem;

// Builds a valid CloneInfo whose 22-byte block holds 22, the revision, 1 and then the comment from
// byte 3, copying at most 16 characters and stopping at the first NUL; the rest stays zero, so a
// different revision or comment changes only those bytes.
CloneInfo Radio(std::uint8_t revision, const char* comment = "HARBOUR MASTER  ") {
  CloneInfo info;
  info.modelCode = 0x2989;
  info.secondCode = 1;
  info.block.assign(22, 0);
  info.block[0] = 22;
  info.block[1] = revision;
  info.block[2] = 1;
  for (int i = 0; i < 16 && comment[i]; ++i) info.block[3 + i] = static_cast<std::uint8_t>(comment[i]);
  info.valid = true;
  return info;
}

// Turns a local wall-clock time into time_t with mktime; tm_isdst = -1 lets mktime choose daylight
// saving, so the hour given here is the hour that appears in the backup names built from the
// result.
std::time_t At(int y, int mo, int d, int h = 12, int mi = 0, int s = 0) {
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  tm.tm_sec = s;
  tm.tm_isdst = -1;
  return std::mktime(&tm);
}

// A name is TW-K208_date_time_kind_key, an optional _n counter, then .cln; parsing rejects any
// other extension or kind, a missing time, an uppercase or short key, a non-numeric counter, text
// glued to the date, a .tmp suffix and an empty remainder.
TEST(CloneBackups, NamesAndTheirReading) {
  const std::time_t when = At(2026, 12, 10, 14, 3, 22);
  EXPECT_EQ(BackupFileName(BackupKind::Read, "5f3a09c1", when),
            "TW-K208_2026-12-10_14-03-22_read_5f3a09c1.cln");
  EXPECT_EQ(BackupFileName(BackupKind::Write, "unknown", when, 3),
            "TW-K208_2026-12-10_14-03-22_write_unknown_3.cln");
  BackupName n;
  // The _2 counter is not kept in BackupName; only time, kind and key are read back, and the time
  // matches what At gave.
  ASSERT_TRUE(ParseBackupFileName("TW-K208_2026-12-10_14-03-22_write_5f3a09c1_2.cln", &n));
  EXPECT_EQ(n.when, when);
  EXPECT_EQ(n.kind, BackupKind::Write);
  EXPECT_EQ(n.radioKey, "5f3a09c1");
  for (const char* other :
       {"boat.cln", "TW-K208_2026-12-10_14-03-22_read_5f3a09c1.txt",
        "TW-K208_2026-12-10_14-03-22_copy_5f3a09c1.cln", "TW-K208_2026-12-10_read_5f3a09c1.cln",
        "TW-K208_2026-12-10_14-03-22_read_5F3A09C1.cln", "TW-K208_2026-12-10_14-03-22_read_5f3a.cln",
        "TW-K208_2026-12-10_14-03-22_read_5f3a09c1_x.cln", "TW-K208_2026-12-10x_14-03-22_read_5f3a09c1.cln",
        "TW-K208_2026-12-10_14-03-22_read_5f3a09c1.cln.tmp", "TW-K208_.cln"}) {
    EXPECT_FALSE(ParseBackupFileName(other, &n)) << other;
  }
}

// The key follows the clone info block: equal blocks give equal keys, while a changed revision or
// comment gives another key; it is 8 characters long, and a default CloneInfo gives "unknown".
TEST(CloneBackups, RadioKeyFollowsTheCloneInfo) {
  EXPECT_EQ(RadioKey(Radio(0x21)), RadioKey(Radio(0x21)));
  EXPECT_NE(RadioKey(Radio(0x21)), RadioKey(Radio(0x22)));
  EXPECT_NE(RadioKey(Radio(0x21)), RadioKey(Radio(0x21, "OTHER BOAT      ")));
  EXPECT_EQ(RadioKey(Radio(0x21)).size(), 8u);
  EXPECT_EQ(RadioKey(CloneInfo{}), "unknown");
}

TEST(CloneBackups, SavedWithTheAtomicWriterAndNeverOverwritten) {
  test::TempDir dir;
  const std::string folder = (dir / "deep" / "backups").string();  // created on demand
  EepromImage image(EepromImage::kModelSize);
  // Bytes vary across the whole 0x1000 range, so the comparison at 467 would catch any shifted or
  // dropped byte.
  for (int a = 0; a < 0x1000; ++a) image.SetByte(a, static_cast<std::uint8_t>(a * 7));
  image.SetByte(0x3DA, 1);
  const std::time_t now = At(2026, 12, 10, 14, 3, 22);
  const BackupResult first = SaveCloneBackup(image, BackupKind::Read, Radio(0x21), folder, now);
  ASSERT_EQ(first.code, 0);
  EXPECT_EQ(fs::path(first.path).filename().string(),
            BackupFileName(BackupKind::Read, RadioKey(Radio(0x21)), now));
  EepromImage back;
  ASSERT_EQ(LoadCloneFile(first.path, EepromImage::kModelSize, back, nullptr), 0);
  for (int a = 0; a < 0x1000; ++a) ASSERT_EQ(back.GetByte(a), image.GetByte(a)) << a;

  // A second backup in the same second gets a name of its own.
  const BackupResult second = SaveCloneBackup(image, BackupKind::Read, Radio(0x21), folder, now);
  ASSERT_EQ(second.code, 0);
  EXPECT_NE(second.path, first.path);
  EXPECT_NE(second.path.find("_2.cln"), std::string::npos);
  int files = 0;
  for (const auto& e : fs::directory_iterator(folder)) files += e.is_regular_file();
  EXPECT_EQ(files, 2);  // and nothing left over from the atomic writer

  // A folder that cannot be made: the code of the failed save, nothing thrown.
  test::WriteFileBytes(dir / "file", "x");
  const BackupResult failed =
      SaveCloneBackup(image, BackupKind::Write, Radio(0x21), (dir / "file" / "sub").string(), now);
  EXPECT_NE(failed.code, 0);
  // An empty folder string fails as well rather than saving into the working directory.
  EXPECT_EQ(SaveCloneBackup(image, BackupKind::Write, Radio(0x21), "", now).code != 0, true);
}

// At 2026-12-10, a backup older than a year is removed unless it is its key's earliest backup or
// earliest read; for radio A the 2023-01-05 write and the 2023-02-01 read stay, while the
// 2023-03-01 read and the 2024-06-01 write go. For B one file is both, so the read 30 seconds
// later goes, giving 4 removals.
TEST(CloneBackups, PrunedByAgeKeepingEachRadiosFirstBackupAndFirstRead) {
  test::TempDir dir;
  const std::string a = RadioKey(Radio(0x21)), b = RadioKey(Radio(0x30));
  const struct {
    std::time_t when;
    BackupKind kind;
    std::string key;
    bool kept;
    const char* why;
  } files[] = {
      {At(2023, 1, 5), BackupKind::Write, a, true, "radio A's first backup"},
      {At(2023, 2, 1), BackupKind::Read, a, true, "radio A's first read"},
      {At(2023, 3, 1), BackupKind::Read, a, false, "aged out"},
      {At(2024, 6, 1), BackupKind::Write, a, false, "aged out"},
      {At(2025, 12, 20), BackupKind::Read, a, true, "within the year"},
      {At(2026, 12, 9), BackupKind::Write, a, true, "yesterday"},
      {At(2022, 7, 7), BackupKind::Read, b, true, "radio B's first backup and read"},
      {At(2022, 7, 7, 12, 0, 30), BackupKind::Read, b, false, "aged out"},
      {At(2023, 7, 7), BackupKind::Write, "unknown", true, "the first of the unidentified"},
      {At(2023, 8, 7), BackupKind::Write, "unknown", false, "aged out"},
  };
  // Each file holds only "x", so the kept or removed result here comes from the file names.
  for (const auto& f : files) test::WriteFileBytes(dir / BackupFileName(f.kind, f.key, f.when), "x");
  test::WriteFileBytes(dir / "boat.cln", "x");           // the user's own file
  test::WriteFileBytes(dir / "TW-K208_notes.cln", "x");  // not a backup's name
  // Returns the removed files; the 4 are exactly the rows marked "aged out".
  const auto removed = PruneBackups(dir.path().string(), At(2026, 12, 10));
  EXPECT_EQ(removed.size(), 4u);
  for (const auto& f : files) {
    SCOPED_TRACE(f.why);
    EXPECT_EQ(fs::exists(dir / BackupFileName(f.kind, f.key, f.when)), f.kept);
  }
  EXPECT_TRUE(fs::exists(dir / "boat.cln"));
  EXPECT_TRUE(fs::exists(dir / "TW-K208_notes.cln"));
  // Nothing more goes on a second pass the same day.
  EXPECT_TRUE(PruneBackups(dir.path().string(), At(2026, 12, 10)).empty());
}

#ifdef _WIN32
TEST(CloneBackups, FolderIsInTheUsersLocalApplicationData) {
  const wchar_t* old = _wgetenv(L"LOCALAPPDATA");
  const std::wstring kept = old ? old : L"";
  _wputenv_s(L"LOCALAPPDATA", L"C:\\Users\\J\u00fcrgen\\AppData\\Local");
  EXPECT_EQ(BackupFolder(), "C:\\Users\\J\xc3\xbcrgen\\AppData\\Local\\Zelt\\TW-K208\\Backups");
  _wputenv_s(L"LOCALAPPDATA", kept.c_str());
}
#else
// Restores one environment variable when the scope ends, to its old value if it had one, or
// removes it otherwise, so the setenv and unsetenv calls below do not reach other tests; name_ is
// only a pointer, so the name must outlive the guard.
class EnvGuard {
 public:
  explicit EnvGuard(const char* name) : name_(name) {
    if (const char* v = std::getenv(name)) old_ = v, had_ = true;
  }
  ~EnvGuard() {
    if (had_)
      setenv(name_, old_.c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  std::string old_;
  bool had_ = false;
};

// BackupFolder prefers an absolute XDG_DATA_HOME, then HOME/.local/share, and returns an empty
// string when neither is usable.
TEST(CloneBackups, FolderFollowsTheUsersDataFolder) {
  EnvGuard data("XDG_DATA_HOME"), home("HOME");
  setenv("XDG_DATA_HOME", "/tmp/xdg-data", 1);
  setenv("HOME", "/home/skipper", 1);
  EXPECT_EQ(BackupFolder(), "/tmp/xdg-data/twk208/backups");
  setenv("XDG_DATA_HOME", "relative/path", 1);  // not absolute: ignored
  EXPECT_EQ(BackupFolder(), "/home/skipper/.local/share/twk208/backups");
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(BackupFolder(), "/home/skipper/.local/share/twk208/backups");
  unsetenv("HOME");
  EXPECT_EQ(BackupFolder(), "");
}
#endif

}  // namespace
}  // namespace twk
