// Margins from millimetres and the page frame's geometry and drawing.
#include <gtest/gtest.h>

#include "print/PrintLayout.h"
#include "sheet/CellPainter.h"
#include "sheet/RecordingCanvas.h"

namespace twk {
namespace {

TEST(PrintMargins, ParsedFromTheResourceLine) {
  struct Case {
    const char* text;
    bool ok;
    MarginsMm mm;
  } cases[] = {
      {"10,10,10,10", true, {10, 10, 10, 10}},
      {" 12.5 ,\t8, 0 ,20\t", true, {12.5, 8, 0, 20}},
      {"10,10,10", false, {}},
      {"10,10,10,10,10", false, {}},
      {"10,,10,10", false, {}},
      {"ten,10,10,10", false, {}},
      {"10mm,10,10,10", false, {}},
      {"-1,10,10,10", false, {}},
      {"", false, {}},
  };
  for (const Case& c : cases) {
    const auto m = ParseMarginsMm(c.text);
    ASSERT_EQ(m.has_value(), c.ok) << c.text;
    if (!c.ok) continue;
    EXPECT_DOUBLE_EQ(m->left, c.mm.left) << c.text;
    EXPECT_DOUBLE_EQ(m->top, c.mm.top) << c.text;
    EXPECT_DOUBLE_EQ(m->right, c.mm.right) << c.text;
    EXPECT_DOUBLE_EQ(m->bottom, c.mm.bottom) << c.text;
  }
}

TEST(PrintMargins, MillimetresBecomePrinterPixelsWithTheVerticalResolution) {
  struct Case {
    MarginsMm mm;
    Size page;
    int ppi;
    Rect body;
  } cases[] = {
      // 10 mm at 600 ppi: 236.2 pixels, truncated.
      {{10, 10, 10, 10}, {4960, 7016}, 600, {236, 236, 4960 - 236, 7016 - 236}},
      {{0, 0, 0, 0}, {100, 200}, 300, {0, 0, 100, 200}},
      {{25.4, 12.7, 5, 1}, {1000, 2000}, 300, {300, 150, 1000 - 59, 2000 - 11}},  // 59.06, 11.8
  };
  for (const Case& c : cases) EXPECT_EQ(MarginRect(c.mm, c.page, c.ppi), c.body);
}

TEST(PageFrame, RuleAndBodyFromTheLineHeight) {
  struct Case {
    int lineHeight, rule;
  } cases[] = {{50, 6}, {24, 3}, {9, 1}, {75, 8}, {0, 1}};
  for (const Case& c : cases) EXPECT_EQ(FrameRule(c.lineHeight), c.rule) << c.lineHeight;

  // A 50-pixel frame line: the rule is 6 thick and the body starts 86
  // pixels below the top margin (and ends 86 above the bottom one).
  RecordingCanvas canvas(600);
  Font f;
  f.height = -50;
  const Rect margins{236, 236, 4724, 6780};
  EXPECT_EQ(PageFrame(canvas, margins, f, FrameTexts{}, false), (Rect{236, 322, 4724, 6694}));
  EXPECT_TRUE(canvas.Calls().empty());  // measuring draws nothing
}

TEST(PageFrame, DrawsTheTitlesTheRulesAndTheMaker) {
  RecordingCanvas canvas(600);
  const Font f = FrameFont(Font{}, 6, 600);  // 50 pixels: characters 25 wide
  ASSERT_EQ(f.height, -50);
  const Rect margins{100, 200, 1100, 2200};
  const FrameTexts texts{"INT channels", "Editor Rev. 1", "Maker"};
  const Rect body = PageFrame(canvas, margins, f, texts, true);
  EXPECT_EQ(body, (Rect{100, 286, 1100, 2114}));
  const std::vector<std::string> lines = canvas.Lines();
  const std::vector<std::string> expected = {
      "text 100,200 #000000 \"INT channels\"",
      "text " + std::to_string(1100 - 1 - 13 * 25) + ",200 #000000 \"Editor Rev. 1\"",
      "fill 100,256,1100,262 #000000",
      "text " + std::to_string(1100 - 1 - 5 * 25) + "," + std::to_string(2200 - 50 - 1) +
          " #000000 \"Maker\"",
      "fill 100,2138,1100,2144 #000000",
  };
  EXPECT_EQ(lines, expected);
}

TEST(PageFrame, FontIsTheTitleFontWithoutStyleInBlack) {
  Font title;
  title.face = "Serif";
  title.style = fsBold | fsItalic;
  title.color = clWhite;
  const Font f = FrameFont(title, 9, 600);
  EXPECT_EQ(f.face, "Serif");
  EXPECT_EQ(f.height, -75);
  EXPECT_EQ(f.size, 9);
  EXPECT_EQ(f.style, 0);
  EXPECT_EQ(f.color, kPaintBlack);
}

TEST(PrintTexts, ProblemsOfTheirForm) {
  EXPECT_TRUE(PrintTextProblems("10,10,10,10", "9").empty());
  EXPECT_EQ(PrintTextProblems("10,10", "9").size(), 1u);
  EXPECT_EQ(PrintTextProblems("10,10,10,10", "0").size(), 1u);
  EXPECT_EQ(PrintTextProblems("", "nine").size(), 2u);
}

}  // namespace
}  // namespace twk
