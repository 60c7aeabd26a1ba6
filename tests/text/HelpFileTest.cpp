// The help's topic lookup (label -> topic -> context number) over the two
// tables of the help resource, the table fields, and the anchors and links
// the help window and the lint find in an HTML file.
#include "text/HelpFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/TestSupport.h"
#include "text/CodePage.h"
#include "text/TextStore.h"

namespace twk {
namespace {

// Builds an in-memory help resource in the order the lookup reads it: the topic table header, the
// topic lines, a lone "#", the context table header, the context lines, another "#", then
// "#End_Of_Ovl". It then resolves `label` through both tables.
int ContextOf(const std::vector<std::string>& topics, const std::vector<std::string>& contexts,
              const std::string& label) {
  std::vector<std::string> lines = {"#GI_AppItem_Topic_ID"};
  lines.insert(lines.end(), topics.begin(), topics.end());
  lines.push_back("#");
  lines.push_back("#GI_AppItem_Context_ID");
  lines.insert(lines.end(), contexts.begin(), contexts.end());
  lines.push_back("#");
  lines.push_back("#End_Of_Ovl");
  TextStore help;
  help.SetLines(lines);
  return HelpContextNumber(help, label);
}

TEST(HelpContextNumber, LabelToTopicToNumber) {
  struct Case {
    const char* what;
    std::vector<std::string> topics, contexts;
    int expected;
  } cases[] = {
      {"one line each", {"CL_A\tT1"}, {"T1\t1170"}, 1170},
      {"two topic lines: the first wins", {"CL_A\tT1", "CL_A\tT2"}, {"T1\t10", "T2\t20"}, 10},
      {"two context lines: the last wins", {"CL_A\tT1"}, {"T1\t10", "T2\t15", "T1\t20"}, 20},
      {"nothing after the TAB ends the scan with 0", {"CL_A\tT1"}, {"T1\t", "T1\t20"}, 0},
      {"an empty number of another topic does not matter", {"CL_A\tT1"}, {"T2\t", "T1\t20"}, 20},
      {"label without a topic", {"CL_B\tT1"}, {"T1\t10"}, 0},
      {"topic without a number", {"CL_A\tT9"}, {"T1\t10"}, 0},
      {"number not starting with a digit", {"CL_A\tT1"}, {"T1\tx10"}, 0},
      {"leading digits count", {"CL_A\tT1"}, {"T1\t42 (sheet)"}, 42},
      {"a third field is ignored", {"CL_A\tT1\tnote"}, {"T1\t7\tnote"}, 7},
      {"names compare exactly", {"cl_a\tT1", "CL_A \tT1"}, {"T1\t10"}, 0},
      {"empty tables", {}, {}, 0},
  };
  // Every case looks up "CL_A", so a case whose topic table names another label, or differs only
  // in case or a trailing space, expects 0.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ContextOf(c.topics, c.contexts, "CL_A"), c.expected);
  }
}

// A table that runs into the next header ends there: the lookup never reads
// the next section as its own, nor runs into the end of the file.
TEST(HelpContextNumber, TableEndedByTheNextHeader) {
  TextStore help;
  // Neither table is closed by "#": the context table runs straight into "#GI_Other". Its "T1\t99"
  // must not replace 30, even though among context lines the last match wins.
  help.SetLines(
      {"#GI_AppItem_Topic_ID", "CL_A\tT1", "#GI_AppItem_Context_ID", "T1\t30", "#GI_Other", "T1\t99"});
  test::FatalCatcher fatal;
  EXPECT_EQ(HelpContextNumber(help, "CL_A"), 30);
  EXPECT_EQ(HelpContextNumber(help, "CL_None"), 0);
  // The catcher records any fatal stop, so an empty list shows that neither lookup, not even the
  // missing label's, read past the last line.
  EXPECT_TRUE(fatal.texts.empty());
}

TEST(HelpField, SplitsAtTabsButNotAtATrailByte) {
  EXPECT_EQ(HelpField("a\tb\tc", 0), "a");
  EXPECT_EQ(HelpField("a\tb\tc", 1), "b");
  EXPECT_EQ(HelpField("a\tb", 1), "b");
  EXPECT_EQ(HelpField("a", 0), "a");
  EXPECT_EQ(HelpField("a", 1), "");
  EXPECT_EQ(HelpField("\t", 1), "");
  // Lead bytes are 0x81-0x9F only, so in "T\x81\t" the TAB is the trail byte of one character and
  // no field break. The same tab byte in "CL_A\t" still splits.
  const CodePage page = CodePage::DoubleByte({{0x81, 0x9F}});
  const CodePage* previous = SetActiveCodePage(&page);
  const std::string topic = std::string("T\x81\t") + "x";  // 0x81 0x09 is one character
  EXPECT_EQ(HelpField("CL_A\t" + topic, 1), topic);
  EXPECT_EQ(HelpField(topic + "\t5", 0), topic);
  // Restores the page that was active before, so later tests keep their own page.
  SetActiveCodePage(previous);
}

TEST(ScanHtml, AnchorsAndLinksWithTheirLines) {
  const std::string html =
      "<html><body>\n"
      "<!-- <a name=\"commented\"></a> <a href=\"#gone\"> -->\n"
      "<h1><a name=\"ctx0\"></a>Contents</h1>\n"
      "<p>See <a href=\"#ctx10\">ten</a> and <A HREF='#ctx20' class=x>twenty</A>.</p>\n"
      "<h2 id=\"part\">Part</h2><a name=ctx10 ></a>\n"
      "<a\n href=\"other.html#top\" title=\"a > b\">other</a>\n"
      "<a href=\"#a&amp;b\">x</a><img src=\"pic.png\"/>\n"
      "</body></html>\n";
  // Lines count from 1, and a tag split over lines takes the line where it opens: "other.html#top"
  // is reported at 6, not 7. Anchors come from name and id attributes in any case and with any
  // quoting, a ">" inside a quoted value does not end the tag, and "&amp;" is decoded. Nothing
  // inside a comment counts, and img src is no link.
  const HtmlScan scan = ScanHtml(html);
  std::vector<std::pair<std::string, int>> anchors, links;
  for (const auto& a : scan.anchors) anchors.emplace_back(a.name, a.line);
  for (const auto& l : scan.links) links.emplace_back(l.target, l.line);
  EXPECT_EQ(anchors, (std::vector<std::pair<std::string, int>>{{"ctx0", 3}, {"part", 5}, {"ctx10", 5}}));
  EXPECT_EQ(links, (std::vector<std::pair<std::string, int>>{
                       {"#ctx10", 4}, {"#ctx20", 4}, {"other.html#top", 6}, {"#a&b", 8}}));
  EXPECT_TRUE(scan.HasAnchor("part"));
  EXPECT_FALSE(scan.HasAnchor("commented"));
}

TEST(HelpAnchor, IsCtxAndTheNumber) {
  // The anchor is "ctx" followed by the decimal context number, the form the help HTML uses for
  // names such as "ctx0" and "ctx10".
  EXPECT_EQ(HelpAnchor(0), "ctx0");
  EXPECT_EQ(HelpAnchor(1170), "ctx1170");
}

}  // namespace
}  // namespace twk
