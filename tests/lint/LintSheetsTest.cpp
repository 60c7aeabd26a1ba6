// The sheet checks of `twk208-cli lint` on the shipped resources and on
// copies with one fault each.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/TestSupport.h"
#include "lint/Lint.h"

namespace twk::test {
namespace {

// Joins every problem's text, one per line, so a failure prints the whole report and the cases can
// search it as one string.
std::string Messages(const LintReport& r) {
  std::string all;
  for (const LintProblem& p : r.Problems()) all += p.Text() + "\n";
  return all;
}

// Unlike the other lint tests here, this one passes the folder with its trailing "/".
TEST(LintSheetsTest, ShippedResourcesAreClean) {
  const LintReport r = RunLint(BinDir().string() + "/");
  EXPECT_TRUE(r.Clean()) << Messages(r);
}

// Each case copies the help resource and the initial .cln file unchanged, edits one spot of the
// shipped main resource and looks for `expected` anywhere in the report. Other problems caused by
// the same edit are allowed.
TEST(LintSheetsTest, FaultsAreReported) {
  struct Case {
    const char* what;
    std::string from, to;
    std::string expected;
  } cases[] = {
      {"check to a missing node", "CL_Check_Dsc_SelfId:GI_Sheet_SelfId)",
       "CL_Check_Dsc_SelfId:GI_Sheet_Nowhere)", "reports to 'GI_Sheet_Nowhere', which no tree node"},
      {"list without value 1", "{(%Flex0[1])}Scan tag\n", "",
       "selection list 'GI_Sheet_Sel_ChTag' has no entry for the value 1"},
      {"label on no sheet", "|{W($GRowEdit)(%CL_DscIndId_Comment[0])}MMMMM", "",
       "the label CL_DscIndId_Comment appears on no sheet"},
      {"sheet that stops", "(%CL_ComSet_Beep)}", "(%CL_ComSet_Beep)($Nope)}",
       "sheet 'GI_Sheet_ComSet' does not build"},
      {"channel sheet without body", "#GI_Sheet_UsaCh_Cells\n", "#GI_Sheet_UsaCh_Cells\n#\n",
       "sheet 'GI_Sheet_UsaCh' does not build"},
  };
  // Every case starts again from the unedited text, so each copy has exactly one fault.
  const std::string original = ReadFileBytes(BinDir() / "TWK208.OVL");
  for (const Case& c : cases) {
    TempDir dir;
    for (const char* f : {"TWK208H.OVL", "TWK208_Initial.cln"})
      std::filesystem::copy_file(BinDir() / f, dir / f);
    std::string text = original;
    // Only the first occurrence of `from` is replaced; an empty `to` deletes it.
    const std::size_t at = text.find(c.from);
    // If a case's `from` is no longer in the shipped text, the whole test ends here instead of
    // passing on an unedited copy.
    ASSERT_NE(at, std::string::npos) << c.what;
    text.replace(at, c.from.size(), c.to);
    WriteFileBytes(dir / "TWK208.OVL", text);
    const LintReport r = RunLint(dir.path().string() + "/");
    EXPECT_NE(Messages(r).find(c.expected), std::string::npos) << c.what << ":\n" << Messages(r);
  }
}

// F1 on any cell of a sheet finds a topic: a label without a line in the
// help resource's topic table is reported with the sheet that shows it.
TEST(LintSheetsTest, LabelWithoutHelpTopicIsReported) {
  // The main resource, the HTML help and the .cln file are copied as shipped; only the help
  // resource is changed.
  TempDir dir;
  for (const char* f : {"TWK208.OVL", "TWK208.html", "TWK208_Initial.cln"})
    std::filesystem::copy_file(BinDir() / f, dir / f);
  std::string help = ReadFileBytes(BinDir() / "TWK208H.OVL");
  const std::string line = "CL_Fch_ChName\tTopic_Fch_ChName\n";
  const std::size_t at = help.find(line);
  ASSERT_NE(at, std::string::npos);
  // Erasing the whole line, including its newline, leaves the topic table otherwise intact.
  WriteFileBytes(dir / "TWK208H.OVL", help.erase(at, line.size()));
  const LintReport r = RunLint(dir.path().string() + "/");
  // Exactly one problem is expected, so apart from this label the shipped files must be clean.
  ASSERT_EQ(r.Problems().size(), 1u) << Messages(r);
  // The test searches `message` rather than Text(), so the file and line prefix play no part.
  EXPECT_NE(
      r.Problems()[0].message.find("the label CL_Fch_ChName (sheet 'GI_Sheet_FreeCh') has no help topic"),
      std::string::npos)
      << Messages(r);
}

}  // namespace
}  // namespace twk::test
