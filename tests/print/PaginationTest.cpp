// The pagination plan, the page order, the fit with a smaller font, "NoPrint"
// sheets and the pages printed (see PrintTestSupport.h for the sizes).
#include <gtest/gtest.h>

#include <algorithm>

#include "PrintTestSupport.h"
#include "sheet/GridModel.h"
#include "sheet/Sheet.h"
#include "sheet/SheetTestSupport.h"

namespace twk {
namespace {

using test::kFrameSpace;
using test::kPpi;
using test::RecordingPrinter;

// Columns: 55 (fixed), 68, 29 pixels; rows 30 pixels, the first fixed.
test::SheetSpec Narrow(const std::string& key, int rows, const std::string& thirdHead = "{W}X") {
  return test::DataSheet(key, rows, {"{W}Name", thirdHead}, {"{W}MMMM", "{W}M"});
}

// A page whose body is `width` x `height` pixels.
Size PageFor(int width, int height) { return Size{width, height + 2 * kFrameSpace}; }

class PaginationTest : public ::testing::Test {
 protected:
  explicit PaginationTest(std::vector<test::SheetSpec> sheets = {})
      : res_(test::PrintResources(sheets.empty() ? Defaults() : sheets)) {}
  static std::vector<test::SheetSpec> Defaults() {
    return {Narrow("S", 6), Narrow("J", 6, "{+}"),
            test::DataSheet("R", 4, {"{W}Wide", "{W}X"}, {"{W}MMMMMMMMMMMM", "{W}M"}), Narrow("N", 6),
            test::DataSheet("F", 2, {"{W}Name"}, {"{W}M"})};
  }
  test::ResourceScope res_;
};

TEST_F(PaginationTest, ColumnGroups) {
  struct Case {
    const char* key;
    int bodyWidth;
    std::vector<int> groups;
  } cases[] = {
      {"S", 55 + 68 + 29, {2}},  // exactly as wide as the body: one group
      {"S", 55 + 68 + 28, {1, 1}},
      {"S", 60, {1, 1}},  // the first data column alone is wider than the body
      {"S", 10, {1, 1}},
      {"J", 55 + 68 + 28, {2}},  // the third header is joined to the second
      {"J", 10, {2}},
  };
  for (const Case& c : cases) {
    RecordingPrinter printer(PageFor(c.bodyWidth, 1000));
    auto sheet = BuildPrintSheet(res_.store(), c.key, printer.canvas, nullptr, -26, 10, nullptr);
    ASSERT_EQ(sheet->Grid().ColWidth(0), 55);
    ASSERT_EQ(sheet->Grid().ColWidth(1), 68);
    ASSERT_EQ(sheet->Grid().RowHeight(1), 30);
    ASSERT_EQ(sheet->BaseFont().size, 10);  // saved column widths scale by it
    EXPECT_EQ(MakePaginationPlan(*sheet, c.bodyWidth, 1000).colGroups, c.groups)
        << c.key << " " << c.bodyWidth;
  }
}

TEST_F(PaginationTest, RowGroupsHoldAtLeastOneRow) {
  struct Case {
    int bodyHeight;
    std::vector<int> groups;
  } cases[] = {
      {30 + 6 * 30, {6}},
      {30 + 2 * 30, {2, 2, 2}},
      {30 + 2 * 30 - 1, {1, 1, 1, 1, 1, 1}},
      {10, {1, 1, 1, 1, 1, 1}},  // not even the fixed row fits: one row a page
  };
  for (const Case& c : cases) {
    RecordingPrinter printer(PageFor(500, c.bodyHeight));
    auto sheet = BuildPrintSheet(res_.store(), "S", printer.canvas, nullptr, -26, 10, nullptr);
    EXPECT_EQ(MakePaginationPlan(*sheet, 500, c.bodyHeight).rowGroups, c.groups) << c.bodyHeight;
  }
}

TEST_F(PaginationTest, PagesRunAcrossThenDown) {
  RecordingPrinter printer(PageFor(55 + 68 + 28, 30 + 2 * 30));
  SheetPaginator paginator(res_.store(), printer);
  const Rect margins{0, 0, printer.PageSize().cx, printer.PageSize().cy};
  EXPECT_EQ(paginator.Paginate("S", margins, PaginateMode::Count), 6);
  test::PageList list;
  EXPECT_EQ(paginator.Paginate("S", margins, PaginateMode::Record, &list), 6);
  std::vector<std::pair<int, int>> order;  // (first row, first column)
  for (const auto& p : list.pages) order.emplace_back(p.block.firstRow, p.block.firstCol);
  const std::vector<std::pair<int, int>> expected = {{1, 1}, {1, 2}, {3, 1}, {3, 2}, {5, 1}, {5, 2}};
  EXPECT_EQ(order, expected);
  EXPECT_EQ(list.pages[0].extent, (Rect{0, kFrameSpace, 55 + 68, kFrameSpace + 90}));
  EXPECT_EQ(list.pages[1].extent, (Rect{0, kFrameSpace, 55 + 29, kFrameSpace + 90}));
  for (const auto& p : list.pages) {
    EXPECT_EQ(p.fontHeight, -26);
    EXPECT_EQ(p.margins, margins);
    EXPECT_EQ(p.block.rowCount, 2);
    EXPECT_EQ(p.block.colCount, 1);
  }
  EXPECT_TRUE(printer.steps.empty());  // counting and recording print nothing
}

TEST_F(PaginationTest, TheReducedFontStaysInForceForLaterPages) {
  // Column 1 (172 pixels) does not fit beside the fixed one: three
  // reductions (26 -> 17 -> 16 -> 15 pixels) make it fit; the narrow
  // column's page and the second row group keep 15 pixels.
  RecordingPrinter printer(PageFor(55 + 68 + 28, 30 + 2 * 30));
  SheetPaginator paginator(res_.store(), printer);
  const Rect margins{0, 0, printer.PageSize().cx, printer.PageSize().cy};
  test::PageList list;
  ASSERT_EQ(paginator.Paginate("R", margins, PaginateMode::Record, &list), 4);
  for (const auto& p : list.pages)
    EXPECT_EQ(p.fontHeight, -15) << p.block.firstRow << "," << p.block.firstCol;
  // The block as printed: 3 x 7 + 16 and 12 x 7 + 16 pixels wide.
  EXPECT_EQ(list.pages[0].extent.right, 37 + 100);
  EXPECT_LE(list.pages[0].extent.right, margins.right);
}

TEST_F(PaginationTest, APageThatNeverFitsIsUsedAfterThreeReductions) {
  // The fixed column alone is wider than the body.
  RecordingPrinter printer(PageFor(20, 30 + 2 * 30));
  SheetPaginator paginator(res_.store(), printer);
  const Rect margins{0, 0, printer.PageSize().cx, printer.PageSize().cy};
  test::PageList list;
  EXPECT_EQ(paginator.Paginate("S", margins, PaginateMode::Record, &list), 2 * 3);
  EXPECT_GT(list.pages[0].extent.right, margins.right);
  EXPECT_GT(list.pages[0].fontHeight, -26);
}

TEST_F(PaginationTest, ANoPrintSheetGivesNoPages) {
  test::ResourceScope res(test::PrintResources({test::DataSheet("N", 3, {"{W}A"}, {"{W}B"}, "(NoPrint)")}));
  RecordingPrinter printer(PageFor(500, 500));
  SheetPaginator paginator(res.store(), printer);
  const Rect margins{0, 0, 500, 500 + 2 * kFrameSpace};
  test::PageList list;
  for (PaginateMode mode : {PaginateMode::Count, PaginateMode::Record, PaginateMode::Print})
    EXPECT_EQ(paginator.Paginate("N", margins, mode, &list), 0);
  EXPECT_TRUE(list.pages.empty());
  EXPECT_TRUE(printer.Texts().empty());
  EXPECT_FALSE(paginator.PageStarted());
}

TEST_F(PaginationTest, PrintModeDrawsFramedPagesAndStartsNewOnesAfterTheFirst) {
  RecordingPrinter printer(PageFor(55 + 68 + 29, 30 + 6 * 30));
  SheetPaginator paginator(res_.store(), printer);
  const Rect margins{0, 0, printer.PageSize().cx, printer.PageSize().cy};
  EXPECT_EQ(paginator.Paginate("S", margins, PaginateMode::Print), 1);
  EXPECT_EQ(paginator.Paginate("F", margins, PaginateMode::Print), 1);
  EXPECT_EQ(printer.steps, std::vector<std::string>{"page"});  // before the second page only
  const std::vector<std::string> texts = printer.Texts();
  for (const char* t : {"Sheet S", "Sheet F", "Test Editor Rev. 9", "Test Maker", "No.", "Name", "MMMM"})
    EXPECT_NE(std::find(texts.begin(), texts.end(), t), texts.end()) << t;
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "Test Maker"), 2);
  // Cells are painted clipped to their rectangles, starting at the body.
  const auto& calls = printer.canvas.Calls();
  const auto clip = std::find_if(calls.begin(), calls.end(),
                                 [](const auto& c) { return c.op == RecordingCanvas::Op::Clip; });
  ASSERT_NE(clip, calls.end());
  EXPECT_EQ(clip->rect, (Rect{0, kFrameSpace, 55, kFrameSpace + 30}));
}

TEST_F(PaginationTest, CancelStopsBeforeTheNextPage) {
  RecordingPrinter printer(PageFor(55 + 68 + 28, 30 + 2 * 30));
  SheetPaginator paginator(res_.store(), printer);
  bool cancel = false;
  int pages = 0;
  paginator.SetCancelFlag(&cancel);
  paginator.SetPageHook([&] {
    if (++pages == 3) cancel = true;
  });
  const Rect margins{0, 0, printer.PageSize().cx, printer.PageSize().cy};
  EXPECT_EQ(paginator.Paginate("S", margins, PaginateMode::Print), 2);
  EXPECT_EQ(printer.steps, std::vector<std::string>{"page"});
}

}  // namespace
}  // namespace twk
