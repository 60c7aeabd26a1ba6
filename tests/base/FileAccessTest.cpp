// The user's files: only regular files are read, within a size limit; the
// same file is recognised under any path; a save's destination is checked
// before the work that produces it; stale temporary files are told apart
// from everything else.
#include <gtest/gtest.h>
#ifdef _WIN32
#include "common/Win32.h"
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cctype>
#include <filesystem>
#include <vector>

#include "base/AtomicFile.h"
#include "base/FileAccess.h"
#include "base/Platform.h"
#include "common/TestSupport.h"

namespace twk {
namespace {

namespace fs = std::filesystem;

class FileAccess : public ::testing::Test {
 protected:
  test::TempDir dir;
};

TEST_F(FileAccess, OnlyRegularFilesWithinTheLimitAreRead) {
  test::WriteFileBytes(dir / "ok.csv", "a,b\r\n");
  test::WriteFileBytes(dir / "big.csv", std::string(2000, 'x'));
  struct Case {
    std::string path;
    FileProblem problem;
    const char* words;
  };
  std::vector<Case> cases = {
      {(dir / "ok.csv").string(), FileProblem::None, ""},
      {(dir / "missing.csv").string(), FileProblem::Missing, "there is no such file"},
      {dir.path().string(), FileProblem::Folder, "is a folder, not a file"},
      {(dir / "big.csv").string(), FileProblem::TooLarge, "far larger than any such file"},
  };
#ifdef _WIN32
  // A named pipe with a free instance (opening it connects at once), and the
  // devices: by the names Windows keeps for them (never opened: COM1 may be
  // the radio's port) and by a device path.
  const std::wstring pipeName = L"\\\\.\\pipe\\twk208-test-" + std::to_wstring(CurrentProcessId());
  const HANDLE pipe = ::CreateNamedPipeW(pipeName.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE,
                                         PIPE_UNLIMITED_INSTANCES, 0, 0, 0, nullptr);
  ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
  cases.push_back({Utf8FromWide(pipeName), FileProblem::NotRegular, "is not a file (a pipe"});
  for (const std::string& device : {std::string("NUL"), std::string("nul"), (dir / "COM1.csv").string(),
                                    std::string("\\\\.\\COM5"), std::string("\\\\.\\NUL")})
    cases.push_back({device, FileProblem::NotRegular, "is not a file"});
  // A file another program holds open without sharing it (as spreadsheets
  // hold the files they show).
  test::WriteFileBytes(dir / "held.csv", "a,b\r\n");
  const HANDLE held = ::CreateFileW((dir / "held.csv").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  cases.push_back({(dir / "held.csv").string(), FileProblem::NoAccess, "open in another program"});
#else
  ASSERT_EQ(::mkfifo((dir / "pipe.csv").c_str(), 0600), 0);
  cases.push_back({(dir / "pipe.csv").string(), FileProblem::NotRegular,
                   "is not a file (a pipe"});  // no writer: never waits
  cases.push_back({"/dev/zero", FileProblem::NotRegular, "is not a file"});
#endif
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string text = "left over";
    const FileCheck check = ReadRegularFile(c.path, 1000, text);
    EXPECT_EQ(check.problem, c.problem);
    EXPECT_EQ(text, c.problem == FileProblem::None ? "a,b\r\n" : "");
    EXPECT_NE(FileProblemText(check, 1000).find(c.words), std::string::npos) << FileProblemText(check, 1000);
  }
#ifdef _WIN32
  ::CloseHandle(held);
  ::CloseHandle(pipe);
#endif
}

TEST_F(FileAccess, TheSameFileUnderAnyPath) {
  test::WriteFileBytes(dir / "a.csv", "x");
  test::WriteFileBytes(dir / "b.csv", "x");
  fs::create_hard_link(dir / "a.csv", dir / "hard.csv");
  fs::create_directory(dir / "sub");
  const std::string a = (dir / "a.csv").string();
  EXPECT_TRUE(SameFile(a, a));
  EXPECT_TRUE(SameFile(a, (dir / "sub" / ".." / "a.csv").string()));
  EXPECT_TRUE(SameFile(a, (dir / "hard.csv").string()));
  EXPECT_FALSE(SameFile(a, (dir / "b.csv").string()));
  EXPECT_FALSE(SameFile(a, (dir / "missing.csv").string()));
  EXPECT_FALSE(SameFile((dir / "missing.csv").string(), (dir / "missing.csv").string()));
#ifdef _WIN32
  // Other spellings of one path: the case of its letters, the other slash.
  std::string upper = a;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_TRUE(SameFile(a, upper));
  EXPECT_TRUE(SameFile(a, dir.path().generic_string() + "/a.csv"));
#endif
  // Windows lets only some users make symbolic links (and Wine 8 none).
  std::error_code linkError;
  fs::create_symlink(dir / "a.csv", dir / "soft.csv", linkError);
#ifndef _WIN32
  ASSERT_FALSE(linkError) << linkError.message();
#endif
  if (!linkError) {
    EXPECT_TRUE(SameFile((dir / "soft.csv").string(), a));
  }
}

TEST_F(FileAccess, ASaveTargetIsCheckedBeforehandAndLeftAsItWas) {
  test::WriteFileBytes(dir / "old.cln", "old");
  EXPECT_EQ(SaveTargetProblem((dir / "new.cln").string()), "");
  EXPECT_EQ(SaveTargetProblem((dir / "old.cln").string()), "");
  EXPECT_EQ(test::ReadFileBytes(dir / "old.cln"), "old");
  EXPECT_NE(SaveTargetProblem((dir / "nodir" / "x.cln").string()).find("does not exist"), std::string::npos);
  EXPECT_NE(SaveTargetProblem(dir.path().string()).find("is a folder"), std::string::npos);
#ifdef _WIN32
  for (const std::string& device :
       {std::string("NUL"), (dir / "com1.cln").string(), std::string("\\\\.\\NUL")})
    EXPECT_NE(SaveTargetProblem(device).find("is not a file"), std::string::npos) << device;
  // A file another program holds open without sharing (as some editors and
  // spreadsheets do): the save could not replace it after all its work.
  const HANDLE held =
      ::CreateFileW((dir / "old.cln").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  EXPECT_NE(SaveTargetProblem((dir / "old.cln").string()).find("in use by another program"),
            std::string::npos);
  ::CloseHandle(held);
  EXPECT_EQ(SaveTargetProblem((dir / "old.cln").string()), "");
#endif
  // Nothing is left behind by the checks.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST_F(FileAccess, OnlyTemporaryFilesOfEndedWritersOnThisHostAreRemoved) {
  std::string ours;
  const int fd = CreateTempBeside((dir / "boat.cln").string(), ours);
  ASSERT_GE(fd, 0);
  test::CloseDescriptor(fd);
  const std::string name = fs::path(ours).filename().string();
  const std::string pid = std::to_string(CurrentProcessId());
  const test::EndedProcess ended;
  std::string gone = name;
  gone.replace(gone.find(pid), pid.size(), std::to_string(ended.id()));
  std::string otherHost = gone;
  otherHost.replace(otherHost.find('@') + 1, otherHost.rfind('~') - otherHost.find('@') - 1, "elsewhere");
  for (const std::string& f : {gone, otherHost, std::string(".notes~twk208-x"), std::string("boat.cln")})
    test::WriteFileBytes(dir / f, "x");
  fs::create_directory(dir / (gone.substr(0, gone.size() - 6) + "Folder"));
  EXPECT_EQ(RemoveStaleTemps(dir.path().string()), 1);
  EXPECT_FALSE(fs::exists(dir / gone));
  for (const std::string& f : {name, otherHost, std::string(".notes~twk208-x"), std::string("boat.cln")})
    EXPECT_TRUE(fs::exists(dir / f)) << f;
}

#ifdef _WIN32
// The names Windows keeps for devices, in every folder and with any
// extension; names that only look like them are files.
TEST(WindowsDeviceNames, AreToldFromFileNames) {
  for (const char* name :
       {"NUL", "nul", "CON", "prn", "Aux", "COM1", "com9", "LPT1", "COM0", "NUL.txt", "com1.cln", "NUL .csv",
        "C:\\boats\\COM1.cln", "C:/boats/lpt3", "\\\\.\\COM5", "CONIN$", "COM\xC2\xB9.cln"})
    EXPECT_TRUE(IsWindowsDeviceName(name)) << name;
  for (const char* name : {"", "NULL", "COM10", "COM", "LPT", "COMA", "console.cln", "my nul.cln",
                           "C:\\NUL\\boat.cln", "\\\\?\\C:\\boats\\COM1.cln", "boat.NUL", "COM1x.cln"})
    EXPECT_FALSE(IsWindowsDeviceName(name)) << name;
}
#endif

}  // namespace
}  // namespace twk
