// twk208-cli print end to end: the PDF's pages (counted by pdfinfo) are the
// pages the pagination counted, they carry the frame texts and the cells
// (extracted by pdftotext), a smaller font never gives more pages, and the
// refusals have their exit codes.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "common/TestSupport.h"

namespace twk {
namespace {

namespace fs = std::filesystem;

class PrintCli : public ::testing::Test {
 protected:
  test::TempDir dir;
  const fs::path initial = test::SourceDir() / "resources" / "TWK208_Initial.cln";

  test::ProgramRun Cli(const std::string& args) { return test::RunCli(args, dir.path()); }
  static std::string Q(const fs::path& p) { return test::Quoted(p); }

  // Pages of the PDF as pdfinfo counts them.
  int PdfPages(const fs::path& pdf) {
    const test::ProgramRun r = test::RunProgram("pdfinfo", Q(pdf), dir.path());
    EXPECT_EQ(r.status, 0) << "pdfinfo (poppler-utils) failed: " << r.err;
    std::smatch m;
    const std::regex pages("Pages:\\s+(\\d+)");
    return std::regex_search(r.out, m, pages) ? std::stoi(m[1].str()) : -1;
  }
  // The text of pages first..last (1-based; 0: all) as pdftotext extracts it.
  std::string PdfText(const fs::path& pdf, int first = 0, int last = 0) {
    std::string range;
    if (first > 0) range = " -f " + std::to_string(first) + " -l " + std::to_string(last);
    const test::ProgramRun r =
        test::RunProgram("pdftotext", "-raw" + range + " " + Q(pdf) + " -", dir.path());
    EXPECT_EQ(r.status, 0) << "pdftotext (poppler-utils) failed: " << r.err;
    return r.out;
  }
  // "KEY: N pages (Title)" lines and the total line of the tool's output.
  struct Counts {
    std::vector<std::pair<std::string, int>> sheets;
    int total = -1;
  };
  static Counts CountsOf(const std::string& out) {
    Counts c;
    std::istringstream in(out);
    std::string line;
    const std::regex sheet("^(GI_\\w+): (\\d+) pages? \\((.*)\\)$"), total("^.*\\.pdf: (\\d+) pages?$");
    std::smatch m;
    while (std::getline(in, line)) {
      if (std::regex_match(line, m, sheet))
        c.sheets.emplace_back(m[1].str(), std::stoi(m[2].str()));
      else if (std::regex_match(line, m, total))
        c.total = std::stoi(m[1].str());
    }
    return c;
  }
};

TEST_F(PrintCli, EveryPrintableTreeSheetAsManyPagesAsPaginated) {
  const fs::path pdf = dir / "all.pdf";
  const test::ProgramRun r = Cli("print " + Q(initial) + " --all --paper A4 --pdf " + Q(pdf));
  ASSERT_EQ(r.status, 0) << r.err;
  const Counts c = CountsOf(r.out);
  ASSERT_GE(c.sheets.size(), 8u) << r.out;
  int sum = 0;
  for (const auto& [key, n] : c.sheets) {
    EXPECT_GE(n, 1) << key;
    sum += n;
  }
  EXPECT_EQ(c.sheets.front().first, "GI_Sheet_IntCh");  // tree order
  EXPECT_EQ(sum, c.total);
  EXPECT_EQ(PdfPages(pdf), c.total);

  // Every page carries its sheet's title, the program's title with the
  // revision and the maker's name.
  int page = 1;
  for (const auto& [key, n] : c.sheets) {
    const std::size_t open = r.out.find(key + ":");
    const std::size_t from = r.out.find('(', open), to = r.out.find(')', from);
    const std::string title = r.out.substr(from + 1, to - from - 1);
    for (int i = 0; i < n; ++i, ++page) {
      const std::string text = PdfText(pdf, page, page);
      EXPECT_NE(text.find(title), std::string::npos) << key << " page " << page;
      EXPECT_NE(text.find("TW-K208 Memory Editor Rev. 0.1"), std::string::npos) << page << ": " << text;
      EXPECT_NE(text.find("Zelt Marine Electronics"), std::string::npos) << page;
    }
  }
}

TEST_F(PrintCli, TheIntChannelPagesCarryTheChannelNames) {
  const fs::path pdf = dir / "int.pdf";
  const test::ProgramRun r = Cli("print " + Q(initial) + " --sheet GI_Sheet_IntCh --pdf " + Q(pdf));
  ASSERT_EQ(r.status, 0) << r.err;
  const Counts c = CountsOf(r.out);
  ASSERT_EQ(c.sheets.size(), 1u);
  EXPECT_GE(c.total, 2);
  EXPECT_EQ(PdfPages(pdf), c.total);
  const std::string text = PdfText(pdf);
  for (const char* name : {"TELEPHONE", "PORT OPS", "INTERSHIP", "NON-COMM", "SAFETY", "NAV SAFETY",
                           "DISTRESS", "CALLING", "COMMERCIAL", "Channel name", "INT channels"})
    EXPECT_NE(text.find(name), std::string::npos) << name;
}

TEST_F(PrintCli, ASmallerFontNeverGivesMorePages) {
  int previous = 0;
  for (int points = 8; points <= 12; ++points) {
    const fs::path pdf = dir / ("f" + std::to_string(points) + ".pdf");
    const test::ProgramRun r =
        Cli("print " + Q(initial) + " --font-size " + std::to_string(points) + " --pdf " + Q(pdf));
    ASSERT_EQ(r.status, 0) << r.err;
    const int total = CountsOf(r.out).total;
    EXPECT_EQ(PdfPages(pdf), total) << points;
    EXPECT_GE(total, previous) << points;
    previous = total;
  }
}

TEST_F(PrintCli, Refusals) {
  struct Case {
    std::string args;
    int status;
    const char* message;
  } cases[] = {
      {"--sheet GI_Sheet_Nothing", 10, "there is no sheet 'GI_Sheet_Nothing'"},
      {"--sheet GI_Sheet_CloneInfo", 10, "is not printed"},
      {"--font-size 13", 64, "--font-size takes a point size from 8 to 12"},
      {"--font-size x", 64, "not 'x'"},
      {"--all --sheet GI_Sheet_IntCh", 64, "usage:"},
      {"--paper A3", 64, "usage:"},
  };
  const fs::path pdf = dir / "never.pdf";
  for (const Case& c : cases) {
    const test::ProgramRun r = Cli("print " + Q(initial) + " " + c.args + " --pdf " + Q(pdf));
    EXPECT_EQ(r.status, c.status) << c.args;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << ": " << r.err;
  }
  EXPECT_EQ(Cli("print " + Q(initial)).status, 64);  // no --pdf
  // A clone file that cannot be opened: 20 + its code.
  EXPECT_EQ(Cli("print " + Q(dir / "missing.cln") + " --pdf " + Q(pdf)).status, 21);
  test::WriteFileBytes(dir / "text.cln", "not a clone file\r\n");
  EXPECT_GT(Cli("print " + Q(dir / "text.cln") + " --pdf " + Q(pdf)).status, 20);
  // A folder that does not exist: nothing is written.
  EXPECT_EQ(Cli("print " + Q(initial) + " --pdf " + Q(dir / "no" / "x.pdf")).status, 10);
  EXPECT_FALSE(fs::exists(pdf));
}

}  // namespace
}  // namespace twk
