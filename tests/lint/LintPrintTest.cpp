// `twk208-cli lint` on the print texts: a margins line or a frame font size
// that printing cannot use is reported at its line.
#include <gtest/gtest.h>

#include "common/TestSupport.h"
#include "lint/Lint.h"

namespace twk {
namespace {

std::vector<std::string> LintPrint(const std::string& margins, const std::string& frameFont) {
  test::TempDir dir;
  test::WriteFileBytes(dir / "TWK208.OVL", "comment\n#GI_Sys_Printer_Margins\n" + margins +
                                               "\n#GI_Sys_Printer_FrameFont\n" + frameFont +
                                               "\n#End_Of_Ovl\n");
  LintInput in = LoadLintInput(dir.path().string(), {});
  LintReport report;
  LintPrintTexts(in, report);
  std::vector<std::string> out;
  for (const auto& p : report.Problems()) out.push_back(p.Text().substr(dir.path().string().size() + 1));
  return out;
}

TEST(LintPrint, TextsPrintingCannotUseAreReportedAtTheirLines) {
  EXPECT_TRUE(LintPrint("10, 10, 10, 10", "9").empty());
  const auto both = LintPrint("10, 10", "big");
  ASSERT_EQ(both.size(), 2u);
  EXPECT_EQ(both[0].rfind("TWK208.OVL:3: GI_Sys_Printer_Margins", 0), 0u) << both[0];
  EXPECT_EQ(both[1].rfind("TWK208.OVL:5: GI_Sys_Printer_FrameFont", 0), 0u) << both[1];
}

}  // namespace
}  // namespace twk
