/*
 * Runs the whole lint on small main and help resources written to a temporary folder, using a list
 * of required keys. Each key gives a section name, the file it lives in and how many lines the
 * program reads from it. Problems come back as "NAME:LINE: message" with the folder removed and
 * are compared in order with the expected list. The cases cover missing, late, unterminated, short
 * and shadowed sections, malformed help tables, the HTML help file's anchors and links, absent
 * files and long lines. The shipped resources are checked both by the lint and by reading every
 * required key through the text store.
 */
#include "lint/Lint.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/TestSupport.h"
#include "text/TextStore.h"

namespace twk {
namespace {

// The third field is the number of lines read. GI_Two needs two; the help tables need 0, so only
// their presence is required.
const std::vector<KeyUse> kKeys = {
    {"GI_Sys_AppTitle", ResourceFile::Main, 1},
    {"GI_Two", ResourceFile::Main, 2},
    {"GI_AppItem_Topic_ID", ResourceFile::Help, 0},
    {"GI_AppItem_Context_ID", ResourceFile::Help, 0},
};

// Satisfies kKeys exactly; the leading "comment" line lies before any section, and the main cases
// vary this text.
const std::string kMain =
    "comment\n"
    "#GI_Sys_AppTitle\n"
    "Title\n"
    "#GI_Two\n"
    "a\n"
    "b\n"
    "#End_Of_Ovl\n";

// The topic table maps label CL_X to topic T1, and the context table maps T1 to number 10. Both
// use TAB-separated fields and end with a "#" line.
const std::string kHelp =
    "#GI_AppItem_Topic_ID\n"
    "CL_X\tT1\n"
    "#\n"
    "#GI_AppItem_Context_ID\n"
    "T1\t10\n"
    "#\n"
    "#End_Of_Ovl\n";

// "NAME:LINE: message" with the folder taken off.
std::vector<std::string> Lint(const std::string* main, const std::string* help,
                              std::vector<KeyUse> keys = kKeys) {
  test::TempDir dir;
  // A null pointer leaves that file out of the folder.
  if (main) test::WriteFileBytes(dir / "TWK208.OVL", *main);
  if (help) test::WriteFileBytes(dir / "TWK208H.OVL", *help);
  std::vector<std::string> out;
  // The folder given without its trailing separator.
  for (const auto& p : RunLint(dir.path().string(), std::move(keys)).Problems()) {
    std::string text = p.Text();
    // The folder is passed without a separator, yet every text must begin with folder plus "/".
    EXPECT_EQ(text.rfind(dir.path().string() + "/", 0), 0u) << text;
    out.push_back(text.substr(dir.path().string().size() + 1));
  }
  return out;
}

TEST(Lint, FindsEachKindOfProblemWithFileAndLine) {
  struct Case {
    const char* name;
    std::string main, help;
    std::vector<std::string> problems;
  };
  const Case cases[] = {
      {"clean", kMain, kHelp, {}},
      {"clean with CR LF", "#GI_Sys_AppTitle\r\nTitle\r\n#GI_Two\r\na\r\nb\r\n#\r\n", kHelp, {}},
      {"missing key",
       "#GI_Sys_AppTitle\nTitle\n#End_Of_Ovl\n",
       kHelp,
       {"TWK208.OVL:3: missing key 'GI_Two'"}},
      {"key after the end",
       "#GI_Sys_AppTitle\nTitle\n#End_Of_Ovl\n#GI_Two\na\nb\n#\n",
       kHelp,
       {"TWK208.OVL:4: key 'GI_Two' comes after #End_Of_Ovl and is never found"}},
      {"unterminated section",
       "#GI_Sys_AppTitle\nTitle\n#GI_Two\na\nb\n",
       kHelp,
       {"TWK208.OVL:3: section 'GI_Two' is not ended by a \"#\" line before the end of the "
        "file"}},
      {"too few lines",
       "#GI_Sys_AppTitle\n#GI_Two\na\n#\n",
       kHelp,
       {"TWK208.OVL:1: section 'GI_Sys_AppTitle' has 0 line(s) but the program reads 1",
        "TWK208.OVL:2: section 'GI_Two' has 1 line(s) but the program reads 2"}},
      {"shadowed duplicate",
       "#GI_Sys_AppTitle\nT\n#GI_Two\na\nb\n#GI_Sys_AppTitle\nU\n#End_Of_Ovl\n",
       kHelp,
       {"TWK208.OVL:6: section 'GI_Sys_AppTitle' is shadowed by the one at line 1 and is "
        "never read"}},
      {"malformed help tables",
       kMain,
       "#GI_AppItem_Topic_ID\n"
       "CL_X T1\n"
       "CL_Y\tT2\textra\n"
       "\tT3\n"
       "\n"
       "#GI_AppItem_Context_ID\n"
       "T1\t1x\n"
       "T2\t\n"
       "T3\t30\n"
       "#\n"
       "#End_Of_Ovl\n",
       {"TWK208H.OVL:2: line of 'GI_AppItem_Topic_ID' needs two fields separated by a TAB",
        "TWK208H.OVL:3: line of 'GI_AppItem_Topic_ID' has more than two fields",
        "TWK208H.OVL:3: topic 'T2' has no context number in 'GI_AppItem_Context_ID'",
        "TWK208H.OVL:4: line of 'GI_AppItem_Topic_ID' has an empty field",
        "TWK208H.OVL:5: line of 'GI_AppItem_Topic_ID' needs two fields separated by a TAB",
        "TWK208H.OVL:6: table 'GI_AppItem_Topic_ID' must be ended by a line holding \"#\" "
        "alone",
        "TWK208H.OVL:7: line of 'GI_AppItem_Context_ID' has context number '1x', which is not "
        "a decimal number",
        "TWK208H.OVL:8: line of 'GI_AppItem_Context_ID' has an empty field"}},
  };
  for (const Case& c : cases) {
    // Names the case in any failure reported inside this iteration.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Lint(&c.main, &c.help), c.problems);
  }
}

// The help file beside the resources: every context number has its anchor
// "ctx" + number, every "ctx" anchor its number, no anchor twice, every link
// inside the file leads to an anchor or a file that exists.
TEST(Lint, HelpFileAnchorsAndLinks) {
  const std::string main = "#GI_Sys_AppTitle\nTitle\n#GI_Two\na\nb\n#GI_Sys_MyHelpFile\nguide.html\n#\n";
  // Context numbers 0, 10 and 20 require the anchors ctx0, ctx10 and ctx20 in the HTML.
  const std::string help =
      "#GI_AppItem_Topic_ID\nCL_X\tT1\n#\n"
      "#GI_AppItem_Context_ID\nT0\t0\nT1\t10\nT2\t20\n#\n";
  // The external https link and the link to pic.png give no problem; pic.png is created for every
  // case.
  const std::string clean =
      "<html><body><a name=\"ctx0\"></a>\n<a name=\"ctx10\"></a><a name=\"ctx20\"></a>\n"
      "<a href=\"#ctx10\">x</a> <a href=\"https://example.org/\">web</a>\n"
      "<a href=\"pic.png\">pic</a>\n</body></html>\n";
  struct Case {
    const char* what;
    std::string html;  // "" = no help file
    std::vector<std::string> problems;
  } cases[] = {
      {"clean", clean, {}},
      {"no help file", "", {"TWK208.OVL:7: help file 'guide.html' is missing or cannot be read"}},
      {"number without its anchor",
       "<a name=\"ctx0\"></a>\n<a name=\"ctx10\"></a>\n",
       {"TWK208H.OVL:7: topic 'T2': context number 20 has no anchor 'ctx20' in guide.html"}},
      {"anchor without its number, anchor twice",
       "<a name=\"ctx0\"></a><a name=\"ctx10\"></a><a name=\"ctx20\"></a>\n<a name=\"ctx30\"></a>\n"
       "<h2 id=\"ctx10\">again</h2>\n",
       {"guide.html:2: anchor 'ctx30' has no topic in 'GI_AppItem_Context_ID' of the help resource",
        "guide.html:3: anchor 'ctx10' is given twice (first on line 1)"}},
      {"links that lead nowhere",
       "<a name=\"ctx0\"></a><a name=\"ctx10\"></a><a name=\"ctx20\"></a>\n"
       "<a href=\"#ctx11\">a</a>\n<a href=\"\">b</a><a href=\"#\">c</a>\n"
       "<a href=\"missing.html\">d</a><a href=\"guide.html#nope\">e</a>\n",
       {"guide.html:2: link '#ctx11': no anchor 'ctx11' in guide.html", "guide.html:3: link '' leads nowhere",
        "guide.html:3: link '#' leads nowhere",
        "guide.html:4: link 'missing.html': no file 'missing.html' beside the help file",
        "guide.html:4: link 'guide.html#nope': no anchor 'nope' in guide.html"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh folder per case, so no file from an earlier case is seen.
    test::TempDir dir;
    test::WriteFileBytes(dir / "TWK208.OVL", main);
    test::WriteFileBytes(dir / "TWK208H.OVL", help);
    test::WriteFileBytes(dir / "pic.png", "");
    // An empty `html` means guide.html is not written at all.
    if (!c.html.empty()) test::WriteFileBytes(dir / "guide.html", c.html);
    std::vector<std::string> out;
    for (const auto& p : RunLint(dir.path().string(), kKeys).Problems())
      out.push_back(p.Text().substr(dir.path().string().size() + 1));
    EXPECT_EQ(out, c.problems);
  }
}

TEST(Lint, MissingFilesAreReportedOnce) {
  EXPECT_EQ(Lint(nullptr, &kHelp),
            std::vector<std::string>{"TWK208.OVL:0: resource file is missing or cannot be read"});
  EXPECT_EQ(Lint(&kMain, nullptr),
            std::vector<std::string>{"TWK208H.OVL:0: resource file is missing or cannot be read"});
}

// Line numbers are those of the file, also after a line the store splits.
TEST(Lint, LongLinesKeepTheirFileLineNumber) {
  const std::string longLine(9000, 'x');
  const std::string main = "#GI_Sys_AppTitle\n" + longLine + "\n#GI_Two\na\n#\n";
  EXPECT_EQ(Lint(&main, &kHelp),
            std::vector<std::string>{"TWK208.OVL:3: section 'GI_Two' has 1 line(s) but the program reads 2"});
}

TEST(Lint, ShippedResourcesAreClean) {
  // Both the copy in the binary folder and the resources in the source tree are checked.
  for (const auto& folder : {test::BinDir(), test::SourceDir() / "resources"}) {
    LintReport report = RunLint(folder.string());
    for (const auto& p : report.Problems()) ADD_FAILURE() << p.Text();
    EXPECT_TRUE(report.Clean());
  }
}

// The lint and the store agree: every required key of the shipped resources
// can be read through the store, all lines the program reads.
TEST(Lint, ShippedKeysReadThroughTheStore) {
  TextStore mainStore, helpStore;
  mainStore.SetFile(MainResourceName(test::BinDir().string() + "/", kShortCode));
  helpStore.SetFile(HelpResourceName(test::BinDir().string() + "/", kShortCode));
  test::FatalCatcher catcher;
  for (const KeyUse& k : AllRequiredKeys()) {
    TextStore& s = k.file == ResourceFile::Help ? helpStore : mainStore;
    EXPECT_NO_THROW({
      for (int n = 0; n < k.minLines; ++n) s.GetLine(k.key, n);
      s.GetSectionText(k.key);
    }) << k.key;
  }
}

}  // namespace
}  // namespace twk
