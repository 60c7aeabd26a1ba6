// The user's files: only regular files are read, within a size limit; the
// same file is recognised under any path; a save's destination is checked
// before the work that produces it; stale temporary files are told apart
// from everything else.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "common/TestSupport.h"
#include "file/AtomicFile.h"
#include "file/FileAccess.h"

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
  ASSERT_EQ(::mkfifo((dir / "pipe.csv").c_str(), 0600), 0);
  struct Case {
    fs::path path;
    FileProblem problem;
    const char* words;
  } cases[] = {
      {dir / "ok.csv", FileProblem::None, ""},
      {dir / "missing.csv", FileProblem::Missing, "there is no such file"},
      {dir.path(), FileProblem::Folder, "is a folder, not a file"},
      {dir / "pipe.csv", FileProblem::NotRegular, "is not a file (a pipe"},  // no writer: never waits
      {"/dev/zero", FileProblem::NotRegular, "is not a file"},
      {dir / "big.csv", FileProblem::TooLarge, "far larger than any such file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.string());
    std::string text = "left over";
    const FileCheck check = ReadRegularFile(c.path.string(), 1000, text);
    EXPECT_EQ(check.problem, c.problem);
    EXPECT_EQ(text, c.problem == FileProblem::None ? "a,b\r\n" : "");
    EXPECT_NE(FileProblemText(check, 1000).find(c.words), std::string::npos) << FileProblemText(check, 1000);
  }
}

TEST_F(FileAccess, TheSameFileUnderAnyPath) {
  test::WriteFileBytes(dir / "a.csv", "x");
  test::WriteFileBytes(dir / "b.csv", "x");
  fs::create_hard_link(dir / "a.csv", dir / "hard.csv");
  fs::create_symlink(dir / "a.csv", dir / "soft.csv");
  fs::create_directory(dir / "sub");
  const std::string a = (dir / "a.csv").string();
  EXPECT_TRUE(SameFile(a, a));
  EXPECT_TRUE(SameFile(a, (dir / "sub" / ".." / "a.csv").string()));
  EXPECT_TRUE(SameFile(a, (dir / "hard.csv").string()));
  EXPECT_TRUE(SameFile((dir / "soft.csv").string(), a));
  EXPECT_FALSE(SameFile(a, (dir / "b.csv").string()));
  EXPECT_FALSE(SameFile(a, (dir / "missing.csv").string()));
  EXPECT_FALSE(SameFile((dir / "missing.csv").string(), (dir / "missing.csv").string()));
}

TEST_F(FileAccess, ASaveTargetIsCheckedBeforehandAndLeftAsItWas) {
  test::WriteFileBytes(dir / "old.cln", "old");
  EXPECT_EQ(SaveTargetProblem((dir / "new.cln").string()), "");
  EXPECT_EQ(SaveTargetProblem((dir / "old.cln").string()), "");
  EXPECT_EQ(test::ReadFileBytes(dir / "old.cln"), "old");
  EXPECT_NE(SaveTargetProblem((dir / "nodir" / "x.cln").string()).find("does not exist"), std::string::npos);
  EXPECT_NE(SaveTargetProblem(dir.path().string()).find("is a folder"), std::string::npos);
  // Nothing is left behind by the checks.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST_F(FileAccess, OnlyTemporaryFilesOfEndedWritersOnThisHostAreRemoved) {
  std::string ours;
  const int fd = CreateTempBeside((dir / "boat.cln").string(), ours);
  ASSERT_GE(fd, 0);
  ::close(fd);
  const std::string name = fs::path(ours).filename().string();
  const std::string pid = std::to_string(::getpid());
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ASSERT_GT(child, 0);
  ::waitpid(child, nullptr, 0);
  std::string gone = name;
  gone.replace(gone.find(pid), pid.size(), std::to_string(child));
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

}  // namespace
}  // namespace twk
