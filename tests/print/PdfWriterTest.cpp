// The PDF writer: measuring with the standard fonts' widths, the document's
// structure (objects, cross-reference offsets, pages), text escaping, paper
// by locale, and the file replaced only by a complete document.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "common/TestSupport.h"
#include "print/PdfWriter.h"

namespace twk {
namespace {

// With height -1000, a text's extent equals the sum of the standard font widths in thousandths of
// an em. For example, "Ch 16" = C 722 + h 556 + space 278 + 1 556 + 6 556 = 2668, while fixed
// pitch gives 600 per character.
TEST(PdfCanvas, MeasuresWithTheStandardFontWidths) {
  PdfCanvas canvas(600);
  Font f;
  f.height = -1000;  // one pixel per thousandth of an em
  struct Case {
    std::uint8_t style;
    FontPitch pitch;
    const char* text;
    int width;
  } cases[] = {
      {0, FontPitch::Default, "A", 667},        {fsBold, FontPitch::Default, "A", 722},
      {fsItalic, FontPitch::Default, "A", 667}, {0, FontPitch::Default, "Ch 16", 722 + 556 + 278 + 556 + 556},
      {0, FontPitch::Default, "\xE9", 556},  // e acute
      {0, FontPitch::Fixed, "Ch 16", 5 * 600},  {0, FontPitch::Default, "", 0},
  };
  for (const Case& c : cases) {
    f.style = c.style;
    f.pitch = c.pitch;
    canvas.SetFont(f);
    // The height is 905 + 212 in every case, even for the empty string, whose width is 0.
    EXPECT_EQ(canvas.TextExtent(c.text), (Size{c.width, 905 + 212})) << c.text;
  }
  f = Font{};
  f.height = 0;
  // 12 points at 600 ppi: 12 / 72 x 600 = 100.
  f.size = 12;  // 100 pixels at 600 ppi
  EXPECT_EQ(canvas.EmPixels(f), 100);
  f.height = 40;  // a cell height: three quarters of it
  // A positive height is taken as three quarters: 40 x 3 / 4 = 30.
  EXPECT_EQ(canvas.EmPixels(f), 30);
}

TEST(PdfPrinter, PaperSizes) {
  // At 600 ppi, A4 gives 4960 x 7015 pixels and Letter gives 8.5 x 11 inches = 5100 x 6600.
  EXPECT_EQ(PdfPrinter(Paper::A4, 600).PageSize(), (Size{4960, 7015}));
  EXPECT_EQ(PdfPrinter(Paper::Letter, 600).PageSize(), (Size{5100, 6600}));
  struct Case {
    const char* locale;
    Paper paper;
  } cases[] = {{"en_US.UTF-8", Paper::Letter},
               {"fr_CA.UTF-8", Paper::Letter},
               {"es_MX", Paper::Letter},
               {"de_DE.UTF-8", Paper::A4},
               {"en_GB.UTF-8", Paper::A4},
               {"C", Paper::A4},
               {"", Paper::A4},
               {"POSIX", Paper::A4}};
  // The US, Canadian and Mexican locales give Letter; the other shown locales, including "", "C"
  // and "POSIX", give A4.
  for (const Case& c : cases) EXPECT_EQ(PaperForLocale(c.locale), c.paper) << c.locale;
}

TEST(PdfPrinter, WritesAWellFormedDocument) {
  PdfPrinter printer(Paper::A4, 600);
  ASSERT_TRUE(printer.BeginDocument());
  Canvas& c = printer.PageCanvas();
  Font f;
  f.height = -83;
  c.SetFont(f);
  // The parentheses and the backslash must be escaped, and the control character \x01 is written
  // as "?" (checked below).
  c.Text(100, 200, "Ch (16) \\ \x01");
  c.FillRect(Rect{0, 0, 10, 10}, 0x0000FF);
  printer.NewPage();
  c.SetClip(Rect{0, 0, 50, 50});
  c.Text(0, 0, "second");
  ASSERT_TRUE(printer.EndDocument());
  EXPECT_EQ(printer.PageCount(), 2);
  const std::string& d = printer.Document();
  EXPECT_EQ(d.rfind("%PDF-1.4\n", 0), 0u);
  EXPECT_NE(d.find("/Count 2"), std::string::npos);
  EXPECT_NE(d.find("/MediaBox [0 0 595.2756 841.8898]"), std::string::npos);
  EXPECT_NE(d.find("/BaseFont /Helvetica /Encoding /WinAnsiEncoding"), std::string::npos);
  EXPECT_NE(d.find("(Ch \\(16\\) \\\\ ?) Tj"), std::string::npos);
  // The lowest byte is taken as red, so 0x0000FF becomes "1 0 0 rg".
  EXPECT_NE(d.find("1 0 0 rg"), std::string::npos);  // 0x0000FF is red
  EXPECT_NE(d.find("q 0 0 50 50 re W n"), std::string::npos);
  // Every cross-reference entry points at its object.
  const std::size_t xref = d.find("xref\n");
  ASSERT_NE(xref, std::string::npos);
  std::smatch m;
  const std::string table = d.substr(xref);
  // Only entries marked "n" with generation 00000 match, so counting starts at object 1.
  std::regex entry("(\\d{10}) 00000 n ");
  int n = 1;
  for (auto it = std::sregex_iterator(table.begin(), table.end(), entry); it != std::sregex_iterator();
       ++it, ++n) {
    const std::size_t offset = std::stoul((*it)[1].str());
    // The 6 is the length of " 0 obj"; object n's text must start exactly at the listed offset.
    EXPECT_EQ(d.compare(offset, std::to_string(n).size() + 6, std::to_string(n) + " 0 obj"), 0) << n;
  }
  // 15 objects: catalog, pages, info, 8 fonts, and a page plus its content for each of the 2
  // pages.
  EXPECT_EQ(n - 1, 3 + 8 + 2 * 2);  // catalog, pages, 8 fonts, 2 x (page, content), info
  // startxref must give the byte offset at which "xref" begins.
  EXPECT_NE(d.find("startxref\n" + std::to_string(xref) + "\n%%EOF"), std::string::npos);

  // The same pages give the same bytes.
  PdfPrinter again(Paper::A4, 600);
  again.BeginDocument();
  again.PageCanvas().SetFont(f);
  again.PageCanvas().Text(100, 200, "Ch (16) \\ \x01");
  again.PageCanvas().FillRect(Rect{0, 0, 10, 10}, 0x0000FF);
  again.NewPage();
  again.PageCanvas().SetClip(Rect{0, 0, 50, 50});
  again.PageCanvas().Text(0, 0, "second");
  again.EndDocument();
  // Identical calls must give identical bytes, so nothing in the document varies from run to run.
  EXPECT_EQ(again.Document(), d);
}

TEST(PdfPrinter, AFileIsReplacedOnlyByACompleteDocument) {
  test::TempDir dir;
  const std::filesystem::path out = dir / "pages.pdf";
  test::WriteFileBytes(out, "old");
  PdfPrinter printer;
  printer.SetOutputFile(out.string());
  printer.BeginDocument();
  ASSERT_TRUE(printer.EndDocument());
  EXPECT_EQ(test::ReadFileBytes(out), printer.Document());
  const std::string complete = printer.Document();
  // A job stopped by AbortDocument must leave the last complete document in the file.
  printer.BeginDocument();  // a job stopped before its first page
  printer.AbortDocument();
  EXPECT_EQ(test::ReadFileBytes(out), complete);

  PdfPrinter bad;
  // The output folder does not exist.
  bad.SetOutputFile((dir / "missing" / "pages.pdf").string());
  bad.BeginDocument();
  EXPECT_FALSE(bad.EndDocument());
  // A failed EndDocument does not create the missing folder.
  EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
  // Only pages.pdf remains in the folder, so the failed write leaves no other file behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);  // no leftovers
}

}  // namespace
}  // namespace twk
