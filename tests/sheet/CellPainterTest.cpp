/*
 * Tests for CellPainter: sheets are built from inline resource texts, one cell is painted at a
 * time onto a RecordingCanvas, and the drawing calls it records are compared as text lines. Every
 * sheet uses ShowOwnText as its handler, so each cell shows its own display text, while g_marks
 * slips a warning or error state and a mark position into every display call. Make fixes columns
 * at 40 and rows at 20 so the expected rectangles are simple multiples, and a printer canvas, when
 * passed, makes the sheet paint as it does for print.
 */
#include <gtest/gtest.h>

#include "SheetTestSupport.h"
#include "sheet/CellMarkup.h"
#include "sheet/CellPainter.h"
#include "sheet/RecordingCanvas.h"
#include "sheet/Sheet.h"

namespace twk {
namespace {

using Lines = std::vector<std::string>;

// What the test handler adds to every display call.
struct HandlerMarks {
  // Bits ORed into the context state on every display call; the warning and error bits make the
  // painter draw a mark.
  std::uint8_t state = 0;
  // Where the mark goes; kMarkDefault lets the cell's alignment decide.
  int position = kMarkDefault;
};
// This is a global because the handler is a plain function called with a null object. The fixture
// resets it before each test.
HandlerMarks g_marks;

// Shows the cell's own display text, like the Flex0 cells.
int ShowOwnText(void*, CellAccessContext& ctx, int) {
  ctx.outputText = DisplayTextOf(*ctx.cell);
  // OR rather than assign, so any state the sheet already set on the context is kept.
  ctx.state |= g_marks.state;
  ctx.markPosition = g_marks.position;
  return 0;
}

// Columns 40 wide, rows 20 high; characters 5 x 10 on the recording canvas.
const std::vector<std::string> kPaintSheet = {
    "#P_Style",
    "(ColorSelectLine)",
    "#P_BasicCell",
    "{(Font=,,clBlack,-10,,,)}",
    "#P_Cells",
    "Head|{X}Run|{+}",
    "{S(%Flex0[0])}abc|{S(Color=clGray)}xyz|{SQ}t",
    "{S(%Flex0[1])}abcdefghij|{>S(%Flex0[2])}r|{T}own",
    "#",
    "#K_Style",
    "",
    "#K_BasicCell",
    "{(Font=,,clBlack,-10,,,)}",
    "#K_Cells",
    "{S(%Flex0[0])}abc|{>(%Flex0[1])}r",
    "{S}x",
    "#",
};

class CellPainterTest : public ::testing::Test {
 protected:
  // g_marks is cleared here so a mark from an earlier test cannot leak into this one.
  CellPainterTest() : res_(kPaintSheet) { g_marks = {}; }

  std::unique_ptr<Sheet> Make(const std::string& key, Canvas* printer = nullptr) {
    auto sheet = std::make_unique<Sheet>(nullptr, nullptr, 0, 0, res_.store(), key, &images_);
    sheet->SetHandler(&ShowOwnText, nullptr);
    if (printer) sheet->SetPrinter(printer);
    sheet->Build();
    // Widths and heights are set after Build, so they override whatever Build worked out and keep
    // the expected coordinates fixed.
    for (int c = 0; c < sheet->ColCount(); ++c) sheet->Grid().SetColWidth(c, 40);
    for (int r = 0; r < sheet->RowCount(); ++r) sheet->Grid().SetRowHeight(r, 20);
    sheet->Grid().SetClientSize(400, 400);
    return sheet;
  }

  // The canvas is cleared first so only this cell's calls come back; the rectangle is the grid's
  // own rectangle for the cell.
  Lines Paint(Sheet& sheet, int col, int row) {
    canvas_.Clear();
    sheet.PaintCell(canvas_, col, row, sheet.Grid().CellRect(col, row));
    return canvas_.Lines();
  }

  test::ResourceScope res_;
  PlainImageList images_{16, 16, 6};
  RecordingCanvas canvas_;
};

TEST_F(CellPainterTest, JoinedRunPaintsTheFirstCellOverTheWholeRun) {
  auto sheet = Make("P");
  // Column 1 is painted alone here: it fills only 40..80, since its right neighbour is joined to
  // it.
  EXPECT_EQ(Paint(*sheet, 1, 0), (Lines{"fill 40,0,80,20 #80000005", "text 44,1 #000000 \"Run\""}))
      << "no edge mark while the right neighbour is joined";
  // Painting the last cell of the run fills the whole run, 40..120, draws the edge line at 119
  // (one pixel inside the right side) and shows the first cell's text.
  EXPECT_EQ(Paint(*sheet, 2, 0), (Lines{"fill 40,0,120,20 #80000005", "line 119,0 119,20 #808080 w1",
                                        "text 44,1 #000000 \"Run\""}));
}

TEST_F(CellPainterTest, CurrentCellWithAndWithoutFocus) {
  auto sheet = Make("P");
  // The current cell starts at column 0, row 1, the first cell marked S; row 0 has none.
  ASSERT_EQ(sheet->Grid().Col(), 0);
  ASSERT_EQ(sheet->Grid().Row(), 1);
  sheet->Grid().SetHasFocus(true);
  EXPECT_EQ(Paint(*sheet, 0, 1), (Lines{"fill 0,20,40,40 #8000000D", "text 4,21 #8000000E \"abc\""}));
  sheet->Grid().SetHasFocus(false);
  EXPECT_EQ(Paint(*sheet, 0, 1), (Lines{"fill 0,20,40,40 #8000000F", "text 4,21 #000000 \"abc\""}));
  // With the inline editor open the current cell shows its own colour (here
  // the row tint).
  sheet->SetEditorVisible(true);
  EXPECT_EQ(Paint(*sheet, 0, 1), (Lines{"fill 0,20,40,40 #F8F8F8", "text 4,21 #000000 \"abc\""}));
}

TEST_F(CellPainterTest, CurrentRowTintAndOwnedNeighbour) {
  auto sheet = Make("P");
  EXPECT_EQ(Paint(*sheet, 1, 1), (Lines{"fill 40,20,80,40 #F8F8F8", "text 44,21 #000000 \"xyz\""}))
      << "the tint replaces the cell's own grey in the current row";
  // Row 2 is not current: own colours; the right-aligned cell repaints the
  // cell that belongs to it.
  EXPECT_EQ(Paint(*sheet, 1, 2), (Lines{"fill 40,40,80,60 #80000005", "text 72,41 #000000 \"r\"",
                                        "fill 80,40,120,60 #80000005", "text 84,41 #000000 \"own\""}));
  // Once (1,2) is current and focused, the right-aligned cell and the neighbour it owns both take
  // the focus colours.
  sheet->Grid().SetCurrent(1, 2);
  sheet->Grid().SetHasFocus(true);
  EXPECT_EQ(Paint(*sheet, 1, 2), (Lines{"fill 40,40,80,60 #8000000D", "text 72,41 #8000000E \"r\"",
                                        "fill 80,40,120,60 #8000000D", "text 84,41 #8000000E \"own\""}));
  // Row 1 is no longer current, so xyz loses the tint and shows its own fill again.
  EXPECT_EQ(Paint(*sheet, 1, 1), (Lines{"fill 40,20,80,40 #808080", "text 44,21 #000000 \"xyz\""}));
}

TEST_F(CellPainterTest, PrintingIsBlackAndWhite) {
  RecordingCanvas printer(96);
  auto sheet = Make("P", &printer);
  EXPECT_EQ(Paint(*sheet, 0, 1), (Lines{"text 4,21 #000000 \"abc\""})) << "clWindow prints on white";
  // A coloured cell prints as a dark fill with white text.
  EXPECT_EQ(Paint(*sheet, 1, 1), (Lines{"fill 40,20,80,40 #606060", "text 44,21 #FFFFFF \"xyz\""}));
  EXPECT_EQ(Paint(*sheet, 2, 0), (Lines{"line 119,0 119,20 #000000 w1", "text 44,1 #000000 \"Run\""}));
}

TEST_F(CellPainterTest, ShortTickAndClippedText) {
  auto sheet = Make("P");
  // The Q cell gets a short tick at the foot of its right edge, 34..40 in a row that spans 20..40,
  // instead of a full line.
  EXPECT_EQ(Paint(*sheet, 2, 1), (Lines{"fill 80,20,120,40 #F8F8F8", "line 119,34 119,40 #808080 w1",
                                        "text 84,21 #000000 \"t\""}));
  // "abcdefghij" needs 4 + 10 × 5 = 54 pixels in a 40-wide cell, so its text is recorded as
  // clipped to the cell.
  EXPECT_EQ(Paint(*sheet, 0, 2),
            (Lines{"fill 0,40,40,60 #80000005", "clipped 0,40,40,60 4,41 #000000 \"abcdefghij\""}));
}

// Image 4 is the warning mark and image 5 the error mark, and when both bits are set the error
// image is drawn. After the text, "abc" puts the mark at 4 + 3 × 5 = 19; on the right it sits at
// 23, so the 16-wide image ends at 39.
TEST_F(CellPainterTest, MarkPositionsOnScreen) {
  auto sheet = Make("K");
  sheet->Grid().SetCurrent(0, 1);
  struct Case {
    std::uint8_t state;
    int position, col;
    const char* image;
  } cases[] = {
      {cellstate::kWarning, kMarkLeft, 0, "image 4 2,3"},
      {cellstate::kError, kMarkAfterText, 0, "image 5 19,3"},
      {cellstate::kError, kMarkRight, 0, "image 5 23,3"},
      {cellstate::kWarning | cellstate::kError, 7, 0, "image 5 23,3"},  // other values: right
      {cellstate::kWarning, kMarkDefault, 0, "image 4 19,3"},           // left-aligned: after the text
      {cellstate::kWarning, kMarkDefault, 1, "image 4 42,3"},           // right-aligned: left edge
  };
  for (const auto& c : cases) {
    g_marks = {c.state, c.position};
    const Lines lines = Paint(*sheet, c.col, 0);
    // Three calls each time: the fill, the text, then the mark image that is checked.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2], c.image) << c.position;
    // The painter clears the mark bits from the shared paint context, so one cell's state cannot
    // mark the next cell.
    EXPECT_EQ(sheet->PaintContext().state & (cellstate::kWarning | cellstate::kError), 0)
        << "the mark bits are cleared afterwards";
  }
  g_marks = {};
  // With no marks only the fill and the text remain.
  EXPECT_EQ(Paint(*sheet, 0, 0).size(), 2u);
}

TEST_F(CellPainterTest, MarksPrintAsFigures) {
  RecordingCanvas printer(96);
  auto sheet = Make("K", &printer);
  g_marks = {cellstate::kError, kMarkAfterText};
  Lines lines = Paint(*sheet, 0, 0);
  ASSERT_EQ(lines.size(), 2u);
  // When printing, a mark is drawn as polygons rather than an image; the error mark is a single
  // twelve-point shape, and nothing fills in front of the text.
  EXPECT_EQ(lines[1],
            "polygon #000000 #000000 w1 [22,9 26,9 26,12 29,12 29,16 26,16 26,19 22,19 22,16 19,16 "
            "19,12 22,12]");
  g_marks = {cellstate::kWarning, kMarkRight};
  lines = Paint(*sheet, 0, 0);
  ASSERT_EQ(lines.size(), 4u);  // text, triangle, wedge, block
  // The warning mark prints as a white triangle with a black outline, followed by a black wedge
  // and a filled block.
  EXPECT_EQ(lines[1], "polygon #FFFFFF #000000 w1 [34,9 39,19 29,19]");
  EXPECT_EQ(lines[2].rfind("polygon #000000 #000000", 0), 0u);
  EXPECT_EQ(lines[3].rfind("fill ", 0), 0u);
}

TEST_F(CellPainterTest, NothingIsPaintedForHiddenCells) {
  auto sheet = Make("K");
  sheet->Grid().SetColWidth(0, 0);
  canvas_.Clear();
  // A zero-width rectangle gives no recorded calls at all.
  sheet->PaintCell(canvas_, 0, 0, Rect{0, 0, 0, 20});
  EXPECT_TRUE(canvas_.Calls().empty());
}

TEST(RowTint, MeanOfButtonFaceAndWindow) {
  RecordingCanvas canvas;
  // The recording canvas supplies fixed system colours, so the tint always comes out as 0x00F8F8F8
  // here.
  EXPECT_EQ(CellPainter::RowTint(canvas), 0x00F8F8F8u);
}

}  // namespace
}  // namespace twk
