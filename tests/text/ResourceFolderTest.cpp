// Where the program finds its resources: beside itself (a build), else in
// ../share/twk208/ (installed), else it names its own folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "base/Fatal.h"
#include "common/TestSupport.h"
#include "text/ResourceFolder.h"

namespace twk {
namespace {

TEST(ResourceFolder, BesideTheProgramThenShare) {
  test::TempDir dir;
  const std::string bin = (dir / "bin").string() + "/";
  const std::string share = (dir / "share" / "twk208").string() + "/";
  std::filesystem::create_directories(dir / "bin");
  std::filesystem::create_directories(dir / "share" / "twk208");
  EXPECT_EQ(ResourceFolderFor(bin), bin);  // neither: the program's folder
  test::WriteFileBytes(dir / "share" / "twk208" / "TWK208.OVL", "x");
  EXPECT_EQ(ResourceFolderFor(bin), share);
  test::WriteFileBytes(dir / "bin" / "TWK208.OVL", "x");
  EXPECT_EQ(ResourceFolderFor(bin), bin);
}

}  // namespace
}  // namespace twk
