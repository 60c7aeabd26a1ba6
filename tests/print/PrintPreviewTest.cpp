// The preview's model: paging, the page box, the key table, paginating
// again at another font size, the page bitmap and the block's adjustment to
// the printed proportions.
#include <gtest/gtest.h>

#include <algorithm>

#include "PrintTestSupport.h"
#include "print/PrintPreview.h"
#include "sheet/CellPainter.h"
#include "sheet/GridModel.h"
#include "sheet/SheetTestSupport.h"

namespace twk {
namespace {

using test::kFrameSpace;

GridModel Grid(const std::vector<int>& widths, const std::vector<int>& heights) {
  GridModel g;
  g.SetColCount(static_cast<int>(widths.size()));
  g.SetRowCount(static_cast<int>(heights.size()));
  g.SetFixedCols(1);
  g.SetFixedRows(1);
  for (std::size_t i = 0; i < widths.size(); ++i) g.SetColWidth(static_cast<int>(i), widths[i]);
  for (std::size_t i = 0; i < heights.size(); ++i) g.SetRowHeight(static_cast<int>(i), heights[i]);
  return g;
}

TEST(AdjustBlock, GroupColumnsAndRowsTakeThePrintedProportions) {
  struct Case {
    const char* what;
    std::vector<int> widths, heights;
    Rect measured, extent, margins;
    std::vector<int> wantWidths, wantHeights;
  } cases[] = {
      {"grow",
       {50, 100, 100},
       {20, 10, 10},
       {0, 0, 250, 40},
       {0, 0, 300, 46},
       {0, 0, 400, 400},
       {50, 125, 125},
       {20, 13, 13}},
      // Shrinking leaves a tenth of the room right of the printed block.
      {"shrink",
       {50, 100, 100},
       {20, 10, 10},
       {0, 0, 250, 40},
       {0, 0, 200, 36},
       {0, 0, 300, 400},
       {50, 80, 80},
       {20, 8, 8}},
      {"uneven",
       {50, 30, 90},
       {20, 10, 10},
       {0, 0, 170, 40},
       {0, 0, 190, 40},
       {0, 0, 400, 400},
       {50, 35, 105},
       {20, 10, 10}},
      {"more than there is",
       {50, 10, 10},
       {20, 3, 3},
       {0, 0, 70, 26},
       {0, 0, 0, 0},
       {0, 0, 0, 0},
       {50, 0, 0},
       {20, 0, 0}},
      {"zero sizes end",
       {50, 0, 0},
       {20, 0, 0},
       {0, 0, 50, 20},
       {0, 0, 90, 40},
       {0, 0, 400, 400},
       {50, 0, 0},
       {20, 0, 0}},
  };
  for (const Case& c : cases) {
    GridModel g = Grid(c.widths, c.heights);
    AdjustBlockToExtent(g, Block{1, 2, 1, 2}, c.measured, c.extent, c.margins);
    std::vector<int> w, h;
    for (int i = 0; i < 3; ++i) {
      w.push_back(g.ColWidth(i));
      h.push_back(g.RowHeight(i));
    }
    EXPECT_EQ(w, c.wantWidths) << c.what;
    EXPECT_EQ(h, c.wantHeights) << c.what;
  }
}

class PreviewTest : public ::testing::Test {
 protected:
  PreviewTest()
      : res_(test::PrintResources({test::DataSheet("S", 6, {"{W}Name", "{W}X"}, {"{W}MMMM", "{W}M"})})),
        // Body 151 x 100: at 10 points 2 column groups x 3 row groups; at
        // 8 points (21-pixel font, 25-pixel rows) one column group x 2.
        printer_(Size{151, 100 + 2 * kFrameSpace}),
        paginator_(res_.store(), printer_),
        preview_(paginator_) {}

  void Record() {
    const Rect margins{0, 0, printer_.PageSize().cx, printer_.PageSize().cy};
    const int n = paginator_.Paginate("S", margins, PaginateMode::Count);
    preview_.Size(n, 96);
    paginator_.Paginate("S", margins, PaginateMode::Record, &preview_);
    preview_.Start();
  }

  test::ResourceScope res_;
  test::RecordingPrinter printer_;
  SheetPaginator paginator_;
  PrintPreview preview_;
};

TEST_F(PreviewTest, PageBoxAndButtonsClampToThePages) {
  Record();
  ASSERT_EQ(preview_.PageCount(), 6);
  struct Step {
    const char* typed;  // nullptr: Next
    int page;
  } steps[] = {{"7", 5}, {nullptr, 5}, {"0", 0}, {" 3 ", 2}, {"", 0}, {"2x", 1}, {"999", 5}};
  for (const Step& s : steps) {
    if (s.typed)
      preview_.JumpTo(s.typed);
    else
      preview_.Next();
    EXPECT_EQ(preview_.CurrentPage(), s.page) << (s.typed ? s.typed : "next");
  }
  preview_.JumpTo("7");
  EXPECT_TRUE(preview_.OnLastPage());
  EXPECT_FALSE(preview_.OnFirstPage());
  EXPECT_EQ(preview_.PageBoxText(), "6");
  EXPECT_EQ(preview_.PageCountText(), " / 6");
  EXPECT_EQ(preview_.StatusText(), " 6 / 6");
  preview_.Top();
  EXPECT_TRUE(preview_.OnFirstPage());
  preview_.Previous();
  EXPECT_EQ(preview_.CurrentPage(), 0);
  preview_.Last();
  EXPECT_EQ(preview_.CurrentPage(), 5);
}

TEST_F(PreviewTest, RecordsAreInBitmapPixels) {
  Record();
  EXPECT_EQ(preview_.BitmapSize(), (Size{151 * 96 / 192, (100 + 2 * kFrameSpace) * 96 / 192}));
  const PageRecord& first = preview_.Record(0);
  EXPECT_EQ(first.sheetKey, "S");
  EXPECT_EQ(first.extent, (Rect{0, kFrameSpace / 2, (55 + 68) / 2, (kFrameSpace + 90) / 2}));
  EXPECT_EQ(first.margins, (Rect{0, 0, 151 / 2, (100 + 2 * kFrameSpace) / 2}));
  EXPECT_EQ(preview_.PrinterMargins(), (Rect{0, 0, 151, 100 + 2 * kFrameSpace}));
}

TEST_F(PreviewTest, ASmallerFontPaginatesAgainFromThePageOne) {
  Record();
  preview_.GoTo(3);
  EXPECT_EQ(preview_.Repaginate(8), 2);
  EXPECT_EQ(preview_.CurrentPage(), 0);
  EXPECT_EQ(preview_.LastPage(), 1);
  EXPECT_EQ(preview_.PageCountText(), " / 2");
  EXPECT_EQ(paginator_.FontPoints(), 8);
  EXPECT_EQ(preview_.Repaginate(12), 6 * 2);  // 12 points: one row per page
}

TEST_F(PreviewTest, RenderDrawsTheCurrentPageOnAWhitePageWithABorder) {
  Record();
  preview_.GoTo(1);
  RecordingCanvas bitmap(96);
  preview_.Render(bitmap, 10);
  const std::vector<std::string> lines = bitmap.Lines();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], "fill 0,0,75,92 #000000");
  EXPECT_EQ(lines[1], "fill 1,1,74,91 #FFFFFF");
  const auto has = [&](const std::string& text) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find("\"" + text + "\"") != std::string::npos; });
  };
  EXPECT_TRUE(has("Sheet S"));
  EXPECT_TRUE(has("Test Maker"));
  EXPECT_TRUE(has("X"));      // the second column group's header
  EXPECT_FALSE(has("Name"));  // the first group's is on another page
  EXPECT_TRUE(printer_.steps.empty());
}

TEST(PreviewKeys, Table) {
  struct Case {
    PreviewKey key;
    bool zoomDown;
    PreviewAction action;
  } cases[] = {
      {PreviewKey::PageUp, false, PreviewAction::PreviousPage},
      {PreviewKey::PageDown, true, PreviewAction::NextPage},
      {PreviewKey::Enter, false, PreviewAction::Jump},
      {PreviewKey::Up, false, PreviewAction::PreviousPage},
      {PreviewKey::Down, false, PreviewAction::NextPage},
      {PreviewKey::Up, true, PreviewAction::ScrollUp},
      {PreviewKey::Down, true, PreviewAction::ScrollDown},
      {PreviewKey::Left, true, PreviewAction::ScrollLeft},
      {PreviewKey::Right, true, PreviewAction::ScrollRight},
      {PreviewKey::Left, false, PreviewAction::Pass},
      {PreviewKey::Right, false, PreviewAction::Pass},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PrintPreview::ActionFor(c.key, c.zoomDown), c.action)
        << static_cast<int>(c.key) << " " << c.zoomDown;
  for (int ch : std::initializer_list<int>{8, '!', '(', '.', '0', '9'})
    EXPECT_TRUE(PrintPreview::CharacterPasses(ch)) << ch;
  for (int ch : std::initializer_list<int>{' ', ')', '-', 'a', 'Z', '/', ':', 0xE9})
    EXPECT_FALSE(PrintPreview::CharacterPasses(ch)) << ch;
}

}  // namespace
}  // namespace twk
