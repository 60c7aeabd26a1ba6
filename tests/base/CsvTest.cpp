#include "base/Csv.h"

#include <gtest/gtest.h>

#include "common/TestSupport.h"

namespace twk {
namespace {

TEST(Csv, QuotesOnlyWhatNeedsIt) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"16", "16"},
      {"", ""},
      {"A,B", "\"A,B\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"two\nlines", "\"two\nlines\""},
      {" PAD", "\" PAD\""},
  };
  for (const auto& c : cases) EXPECT_EQ(CsvQuote(c.in), c.out) << c.in;
}

TEST(Csv, RoundTripsAwkwardFields) {
  std::vector<CsvRow> rows = {
      {"Ch", "Name", "Note"}, {"16", "DISTRESS", ""}, {"06", "A,B \"C\"", "line1\r\nline2"}, {"", "", ""}};
  auto parsed = CsvParse(CsvFormat(rows));
  ASSERT_TRUE(parsed.ok) << parsed.error;
  EXPECT_EQ(parsed.rows, rows);
  EXPECT_EQ(parsed.lines, (std::vector<int>{1, 2, 3, 5}));
}

TEST(Csv, ReadsLfAndBomAndReportsMalformedInput) {
  auto p = CsvParse(
      "\xEF\xBB\xBF"
      "a,b\nc,d");
  ASSERT_TRUE(p.ok);
  EXPECT_EQ(p.rows, (std::vector<CsvRow>{{"a", "b"}, {"c", "d"}}));

  // Line ends of a single CR (older spreadsheets) count as lines too.
  p = CsvParse("a,b\rc,\"d\"\re\r");
  ASSERT_TRUE(p.ok);
  EXPECT_EQ(p.rows, (std::vector<CsvRow>{{"a", "b"}, {"c", "d"}, {"e"}}));
  EXPECT_EQ(p.lines, (std::vector<int>{1, 2, 3}));

  struct Bad {
    std::string text, error;
  } bad[] = {{"a,\"open\n", "line 1: a quoted field is not closed"},
             {"a\nb\"c\n", "line 2: a quote inside an unquoted field"},
             {"\"x\"y\n", "line 1: text after a closing quote"}};
  for (const auto& b : bad) {
    auto r = CsvParse(b.text);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, b.error);
  }
}

// Files as spreadsheets save them in other locales: semicolons or tabs, a
// "sep=" line naming the separator; UTF-16 and empty files are named.
TEST(Csv, ReadFindsTheSeparatorAndNamesUnusableFiles) {
  struct Case {
    std::string text;
    char separator;
    std::vector<CsvRow> rows;
    std::vector<int> lines;
  } cases[] = {
      {"Ch,Name\r\n6,\"A;B\"\r\n", ',', {{"Ch", "Name"}, {"6", "A;B"}}, {1, 2}},
      {"Ch;Name\r\n6;\"A,B\"\r\n", ';', {{"Ch", "Name"}, {"6", "A,B"}}, {1, 2}},
      {"\xEF\xBB\xBF"
       "Ch\tName\n6\t156,8\n",
       '\t',
       {{"Ch", "Name"}, {"6", "156,8"}},
       {1, 2}},
      {"sep=;\r\nCh;Name\r\n6;X\r\n", ';', {{"Ch", "Name"}, {"6", "X"}}, {2, 3}},
      {"\xEF\xBB\xBFsep=,\nCh;Name,x\n", ',', {{"Ch;Name", "x"}}, {2}},
      {"Item\r\nx\r\n", ',', {{"Item"}, {"x"}}, {1, 2}},
      {std::string("Ch,F\r\n1,156.8\0junk\r\n", 20),
       ',',
       {{"Ch", "F"}, {"1", std::string("156.8\0junk", 10)}},
       {1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const CsvParseResult r = CsvRead(c.text);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.separator, c.separator);
    EXPECT_EQ(r.rows, c.rows);
    EXPECT_EQ(r.lines, c.lines);
  }
  struct Bad {
    std::string text;
    const char* words;
  } bad[] = {
      {std::string("\xFF\xFE"
                   "C\0h\0",
                   6),
       "UTF-16"},
      {std::string("C\0h\0,\0", 6), "UTF-16"},
      {"", "empty"},
      {"\xEF\xBB\xBF \r\n\r\n", "empty"},
  };
  for (const Bad& b : bad) {
    const CsvParseResult r = CsvRead(b.text);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find(b.words), std::string::npos) << r.error;
  }
}

TEST(Csv, Latin1AndUtf8ConvertBothWays) {
  std::string latin = "CAF\xC9 \xB0";
  std::string utf8 = Latin1ToUtf8(latin);
  EXPECT_EQ(utf8, "CAF\xC3\x89 \xC2\xB0");
  std::string back;
  ASSERT_TRUE(Utf8ToLatin1(utf8, &back));
  EXPECT_EQ(back, latin);
  EXPECT_FALSE(Utf8ToLatin1("\xE2\x82\xAC", &back));  // the euro sign has no single byte here
}

}  // namespace
}  // namespace twk
