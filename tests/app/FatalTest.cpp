#include "base/Fatal.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "common/TestSupport.h"

namespace twk {
namespace {

TEST(Fatal, CaughtStopCarriesTextAndMarksProcess) {
  EXPECT_EQ(test::FatalTextOf([] { Fatal("Out of range."); }), "Out of range.");
  EXPECT_TRUE(FatalStopHappened());
}

TEST(Fatal, ProgramPathIsTheExecutableNotTheWorkingDirectory) {
#ifdef _WIN32
  // The system's form of the build's folder: under Wine a drive letter in
  // front of the Linux path.
  EXPECT_EQ(ProgramFileName(), "test_app.exe");
  std::string bin = std::string(TWK208_BIN_DIR) + "\\";
  std::replace(bin.begin(), bin.end(), '/', '\\');
  const std::string folder = ProgramFolder();
  ASSERT_GE(folder.size(), bin.size());
  EXPECT_EQ(folder.substr(folder.size() - bin.size()), bin) << folder;
#else
  EXPECT_EQ(ProgramFileName(), "test_app");
  EXPECT_EQ(ProgramFolder(), std::string(TWK208_BIN_DIR) + "/");
#endif
}

}  // namespace
}  // namespace twk
