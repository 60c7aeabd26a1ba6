// Writing clone files: the exact layout, the round trip, and the atomic
// replacement of the target.
#include <gtest/gtest.h>
#ifdef _WIN32
#include "common/Win32.h"
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <filesystem>

#include "base/Platform.h"
#include "file/CloneFile.h"
#include "file/CloneFileSupport.h"
#include "file/CloneOpen.h"

namespace twk {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

class CloneFileWrite : public ::testing::Test {
 protected:
  test::ResourceStores stores;
  test::TempDir dir;
  test::ScriptedDialogs dialogs;
  EepromImage image = test::PatternImage();

  CloneFile Writer() {
    CloneFile file(&dialogs);
    file.Attach(image);
    file.SetModelCode(0x2989);
    file.SetSubCode(1);
    file.SetMapRevision(1);
    file.SetComment("My boat");
    return file;
  }
  std::vector<fs::path> Entries() const {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir.path())) out.push_back(e.path().filename());
    return out;
  }
};

TEST_F(CloneFileWrite, LayoutOfAFullFile) {
  const auto path = dir / "out.cln";
  ASSERT_EQ(Writer().Write(path.string(), CloneRanges()), kCloneOk);
  Lines expected = {"29890001", "#Comment=My boat", "#MapRev=1"};
  for (int a = 0; a <= 0xFFF; a += 16) expected.push_back(test::DataLine(image, a, 16));
  EXPECT_EQ(test::ReadFileBytes(path), test::JoinLines(expected, "\r\n"));
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(CloneFileWrite, LinesBreakOnMultiplesOfSixteenWithinEachRange) {
  CloneFile file = Writer();
  file.SetMode(0);
  const auto path = dir / "part.cln";
  const AddressRanges ranges = {{0x005, 0x024}, {0x100, 0x100}, {1, 0}, {0x200, 0x2FF}};
  ASSERT_EQ(file.Write(path.string(), ranges), kCloneOk);
  const Lines expected = {"29890001",
                          "#My boat",
                          test::DataLine(image, 0x005, 11),
                          test::DataLine(image, 0x010, 16),
                          test::DataLine(image, 0x020, 5),
                          test::DataLine(image, 0x100, 1)};
  EXPECT_EQ(test::ReadFileBytes(path), test::JoinLines(expected, "\r\n"));
}

TEST_F(CloneFileWrite, WhatIsWrittenReadsBackIdentically) {
  const auto path = dir / "round.cln";
  ASSERT_EQ(Writer().Write(path.string(), CloneRanges()), kCloneOk);
  EepromImage back(mem::kImageSize);
  CloneFile reader(&dialogs);
  reader.Attach(back);
  reader.SetModelCode(0x2989);
  reader.SetSubCode(1);
  reader.SetMapRevisionCheck([](int r) { return r == 1; });
  ASSERT_EQ(reader.Read(path.string(), CloneRanges()), kCloneOk);
  for (int a = 0; a <= 0xFFF; ++a) ASSERT_EQ(back.GetByte(a), image.GetByte(a)) << a;
}

TEST_F(CloneFileWrite, AWriteFailingHalfWayLeavesTheOldFileAndNoTemporary) {
  const auto path = dir / "keep.cln";
  const std::string old = "the user's previous file\r\n";
  test::WriteFileBytes(path, old);
#ifdef _WIN32
  ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_HIDDEN);
#else
  ::chmod(path.c_str(), 0640);
#endif
  for (std::size_t failAt : {std::size_t{0}, std::size_t{5000}}) {
    dialogs.shown.clear();
    CloneFile file = Writer();
    file.SetWriteFault([failAt](std::size_t offset, std::size_t) { return offset < failAt; });
    EXPECT_EQ(file.Write(path.string(), CloneRanges()), kCloneFileAccess) << failAt;
    EXPECT_EQ(test::ReadFileBytes(path), old);
    EXPECT_EQ(Entries(), std::vector<fs::path>{"keep.cln"});
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_NE(dialogs.shown[0].text.find(MainText().GetFirstLine("GI_Mess_FileErr_FileAccess")),
              std::string::npos);
  }
  // A successful write replaces the file and keeps its permissions (on
  // Windows: its hidden attribute).
  ASSERT_EQ(Writer().Write(path.string(), CloneRanges()), kCloneOk);
  EXPECT_NE(test::ReadFileBytes(path), old);
#ifdef _WIN32
  EXPECT_EQ(::GetFileAttributesW(path.c_str()) & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY),
            DWORD{FILE_ATTRIBUTE_HIDDEN});
#else
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
#endif
  EXPECT_EQ(Entries(), std::vector<fs::path>{"keep.cln"});
}

// A save whose new file cannot be created in the folder (missing, not a
// folder; read-only or full alike) says so, not that the file could not be
// opened.
TEST_F(CloneFileWrite, AFolderWhereNoFileCanBeCreatedIsNamedAsSuch) {
  test::WriteFileBytes(dir / "plain", "a file, not a folder\r\n");
  for (const fs::path& path : {dir / "no" / "such.cln", dir / "plain" / "x.cln"}) {
    SCOPED_TRACE(path.string());
    dialogs.shown.clear();
    CloneFile file = Writer();
    EXPECT_EQ(file.Write(path.string(), CloneRanges()), kCloneFileOpen);
    EXPECT_FALSE(fs::exists(path));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_NE(dialogs.shown[0].text.find(MainText().GetFirstLine("GI_Mess_FileErr_FileCreate")),
              std::string::npos)
        << dialogs.shown[0].text;
    EXPECT_EQ(dialogs.shown[0].text.find("Check that the file exists"), std::string::npos);
    EXPECT_NE(file.Problem().find("no file can be created in its folder"), std::string::npos)
        << file.Problem();
  }
}

// The temporary file of a save is hidden beside the target and names its
// writer; one a killed save left behind is removed by the next save there.
TEST_F(CloneFileWrite, TheTemporaryFileNamesItsWriterAndStaleOnesAreRemoved) {
  const auto path = dir / "boat.cln";
  std::vector<fs::path> during;
  CloneFile file = Writer();
  file.SetWriteFault([&](std::size_t offset, std::size_t) {
    if (offset == 0) during = Entries();
    return true;
  });
  ASSERT_EQ(file.Write(path.string(), CloneRanges()), kCloneOk);
  ASSERT_EQ(during.size(), 1u);
  const std::string name = during[0].string();
  EXPECT_EQ(name.rfind(".boat.cln~twk208-" + std::to_string(CurrentProcessId()) + "@", 0), 0u) << name;

  // A killed writer's file: the same name with a process that has ended.
  const test::EndedProcess ended;
  std::string stale = name;
  stale.replace(stale.find('-') + 1, std::to_string(CurrentProcessId()).size(), std::to_string(ended.id()));
  test::WriteFileBytes(dir / stale, "29890001\r\n#Comment=half");
  test::WriteFileBytes(dir / name, "a running writer's file");  // this process: alive
  ASSERT_EQ(Writer().Write(path.string(), CloneRanges()), kCloneOk);
  EXPECT_FALSE(fs::exists(dir / stale));
  EXPECT_TRUE(fs::exists(dir / name));
}

TEST_F(CloneFileWrite, ALineEndInTheCommentCannotBreakTheFile) {
  CloneFile file = Writer();
  file.SetComment("two\nlines\r");
  const auto path = dir / "c.cln";
  ASSERT_EQ(file.Write(path.string(), CloneRanges()), kCloneOk);
  EXPECT_EQ(test::ReadFileBytes(path).substr(10, 22), "#Comment=two lines \r\n#");
}

TEST_F(CloneFileWrite, SavingOverALinkReplacesTheFileItPointsTo) {
  const auto real = dir / "real.cln", link = dir / "link.cln";
  test::WriteFileBytes(real, "old\r\n");
#ifdef _WIN32
  std::error_code linkError;
  fs::create_symlink(real, link, linkError);
  if (linkError) GTEST_SKIP() << "this user may not make symbolic links (nor may anyone under Wine 8)";
#else
  fs::create_symlink(real, link);
#endif
  ASSERT_EQ(Writer().Write(link.string(), CloneRanges()), kCloneOk);
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(test::ReadFileBytes(real).substr(0, 8), "29890001");
}

// (Wine lets a rename replace a read-only file, Windows does not: the
// save refuses it itself on both.)
TEST_F(CloneFileWrite, AReadOnlyFileIsRefused) {
#ifndef _WIN32
  if (::geteuid() == 0) GTEST_SKIP() << "root may write any file";
#endif
  const auto path = dir / "ro.cln";
  test::WriteFileBytes(path, "old\r\n");
#ifdef _WIN32
  ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY);
#else
  ::chmod(path.c_str(), 0444);
#endif
  CloneFile file = Writer();
  EXPECT_EQ(file.Write(path.string(), CloneRanges()), kCloneFileOpen);
  EXPECT_EQ(test::ReadFileBytes(path), "old\r\n");
  EXPECT_NE(file.Problem().find("you may not write it"), std::string::npos) << file.Problem();
  EXPECT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(Entries(), std::vector<fs::path>{"ro.cln"});
}

TEST_F(CloneFileWrite, OnlyARegularFileIsReplaced) {
  const auto folder = dir / "folder.cln";
  fs::create_directory(folder);
  std::vector<std::string> paths = {folder.string(), std::string()};
#ifdef _WIN32
  // Devices by the names Windows keeps for them, in any folder (never
  // opened), and by a device path.
  for (const char* device : {"NUL", "COM1", "\\\\.\\NUL"}) paths.push_back(device);
  paths.push_back((dir / "com2.cln").string());
#else
  const auto fifo = dir / "pipe.cln";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  paths.push_back(fifo.string());
#endif
  for (const std::string& path : paths) {
    dialogs.shown.clear();
    EXPECT_EQ(Writer().Write(path, CloneRanges()), kCloneFileOpen) << path;
    EXPECT_EQ(dialogs.shown.size(), 1u);
  }
  EXPECT_TRUE(fs::is_directory(folder));
#ifdef _WIN32
  EXPECT_EQ(Entries(), std::vector<fs::path>{"folder.cln"});  // no temporary file left beside it
#else
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_EQ(Entries().size(), 2u);  // no temporary file left beside them
#endif
}

// Saving over a longer file of a name outside ASCII, in a folder named so
// too: the file then holds exactly the new bytes, and reads back.
TEST_F(CloneFileWrite, SavingOverAFileNamedOutsideAsciiLeavesExactlyTheNewBytes) {
  const fs::path folder = dir.path() / fs::path(u8"Boote \u00e4\u00f8 \u03a9");
  const fs::path path = folder / fs::path(u8"Kan\u00e4le \u00e9t\u00e9 \u65e5\u672c.cln");
  fs::create_directory(folder);
  test::WriteFileBytes(path, std::string(20000, 'x'));  // twice a clone file
  const std::string name = Utf8FromPath(path);
  ASSERT_EQ(Writer().Write(name, CloneRanges()), kCloneOk);
  std::string expected = "29890001\r\n#Comment=My boat\r\n#MapRev=1\r\n";
  for (int a = 0; a <= 0xFFF; a += 16) expected += test::DataLine(image, a, 16) + "\r\n";
  EXPECT_EQ(test::ReadFileBytes(path), expected);
  std::vector<fs::path> entries;
  for (const auto& e : fs::directory_iterator(folder)) entries.push_back(e.path().filename());
  EXPECT_EQ(entries, std::vector<fs::path>{path.filename()});
  EepromImage back(mem::kImageSize);
  CloneFile reader(&dialogs);
  reader.Attach(back);
  reader.SetModelCode(0x2989);
  reader.SetSubCode(1);
  reader.SetMapRevisionCheck([](int r) { return r == 1; });
  ASSERT_EQ(reader.Read(name, CloneRanges()), kCloneOk);
  for (int a = 0; a <= 0xFFF; ++a) ASSERT_EQ(back.GetByte(a), image.GetByte(a)) << a;
  EXPECT_TRUE(dialogs.shown.empty());
}

#ifdef _WIN32
// A file another program holds open. Without it sharing deletion the save
// refuses before writing anything. Sharing everything, Windows may let the
// rename replace it (where it renames the POSIX way), Wine 8 never does:
// either the new file is there whole or the old one is as it was, and no
// temporary file stays behind.
TEST_F(CloneFileWrite, ATargetHeldOpenByAnotherProgramIsReplacedWholeOrLeftAsItWas) {
  const auto path = dir / "held.cln";
  const std::string old = "the user's previous file\r\n";
  struct Case {
    DWORD share;
    bool refused;
  } cases[] = {{0, true},
               {FILE_SHARE_READ, true},
               {FILE_SHARE_READ | FILE_SHARE_WRITE, true},
               {FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.share);
    test::WriteFileBytes(path, old);
    dialogs.shown.clear();
    const HANDLE held =
        ::CreateFileW(path.c_str(), GENERIC_READ, c.share, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    CloneFile file = Writer();
    const int code = file.Write(path.string(), CloneRanges());
    ::CloseHandle(held);
    EXPECT_EQ(Entries(), std::vector<fs::path>{"held.cln"});
    if (c.refused) {
      EXPECT_EQ(code, kCloneFileOpen);
      EXPECT_NE(file.Problem().find("in use by another program"), std::string::npos) << file.Problem();
    }
    if (code == kCloneOk) {
      EXPECT_EQ(test::ReadFileBytes(path).substr(0, 10), "29890001\r\n");
    } else {
      EXPECT_EQ(test::ReadFileBytes(path), old);
      EXPECT_EQ(dialogs.shown.size(), 1u);
    }
  }
}
#endif

TEST_F(CloneFileWrite, WritingDoesNotChangeTheImage) {
  const EepromImage before(image);
  Writer().Write((dir / "x.cln").string(), CloneRanges());
  EXPECT_TRUE(image.Equals(before));
}

}  // namespace
}  // namespace twk
