/*
 * Splits a built sheet into printed pages and either draws them or records them.
 * MakePaginationPlan cuts the non-fixed columns into groups that fit the page width, breaking only
 * before a column that is not joined to its left neighbour. It cuts the non-fixed rows into groups
 * that fit the height, and every page repeats the fixed columns and rows. SheetPaginator::Paginate
 * builds the sheet at the chosen point size, frames the page and plans it. It then walks row
 * groups outer and column groups inner, shrinking the font for a block that overflows.
 */
#include "print/Pagination.h"

#include <algorithm>
#include <cstdlib>

#include "data/ChannelSheet.h"
#include "sheet/Canvas.h"
#include "sheet/GridModel.h"
#include "sheet/Sheet.h"
#include "text/TextStore.h"

namespace twk {

// ---- plan ----------------------------------------------------------------------

PaginationPlan MakePaginationPlan(const GridModel& grid, const std::function<bool(int)>& joinedLeft,
                                  int width, int height) {
  PaginationPlan plan;
  const int cols = grid.ColCount();
  const int fixedWidth = grid.FixedWidth();
  // Each pass starts a page at column c with the fixed width already counted. lastBreak stays 0
  // until a column not joined to its left is met, so a page never ends inside a joined run, even
  // when that run is wider than width.
  for (int c = grid.FixedCols(); c < cols;) {
    int run = fixedWidth;
    int lastBreak = 0;  // a page may end before column c + lastBreak
    int group = 0;
    for (int i = 0; c + i < cols; ++i) {
      if (i >= 1 && !joinedLeft(c + i)) lastBreak = i;
      run += grid.ColWidth(c + i);
      // Example: fixed width 50, width 200, three unjoined columns of 60. The run reaches 110, 170
      // and then 230 at i=2, where lastBreak is 2, so the group holds two columns and the third
      // starts the next page.
      if (lastBreak > 0 && run > width) {
        group = lastBreak;
        break;
      }
    }
    // Either no break point came before the overflow or everything fit, so the remaining columns
    // form the last group.
    if (group == 0) group = cols - c;  // the columns ran out
    plan.colGroups.push_back(group);
    c += group;
  }
  const int rows = grid.RowCount();
  const int fixedHeight = grid.FixedHeight();
  // A row group always holds at least one row, even when that row plus the fixed rows is taller
  // than height; later rows join while the total stays within height.
  for (int r = grid.FixedRows(); r < rows;) {
    int total = fixedHeight + grid.RowHeight(r);
    int group = 1;
    while (r + group < rows && total + grid.RowHeight(r + group) <= height) {
      total += grid.RowHeight(r + group);
      ++group;
    }
    plan.rowGroups.push_back(group);
    r += group;
  }
  return plan;
}

PaginationPlan MakePaginationPlan(Sheet& sheet, int width, int height) {
  const GridModel& grid = sheet.Grid();
  // A column counts as joined to its left when any of its cells in the fixed rows is joined, so
  // the header rows decide where pages may break.
  auto joinedLeft = [&sheet, &grid](int col) {
    for (int r = 0; r < grid.FixedRows(); ++r)
      if (sheet.CellAt(col, r).Joined()) return true;
    return false;
  };
  return MakePaginationPlan(grid, joinedLeft, width, height);
}

// ---- blocks --------------------------------------------------------------------

namespace {

// The columns (rows) of a block in order: the fixed ones, then the group.
template <class F>
void ForEachIndex(int fixed, int first, int count, F&& fn) {
  // BlockExtent and DrawBlock both use this order, so the measured size and the painted cells
  // match.
  for (int i = 0; i < fixed; ++i) fn(i);
  for (int i = first; i < first + count; ++i) fn(i);
}

}  // namespace

Rect BlockExtent(const GridModel& grid, const Block& block, Point origin) {
  int w = 0, h = 0;
  ForEachIndex(grid.FixedCols(), block.firstCol, block.colCount, [&](int c) { w += grid.ColWidth(c); });
  ForEachIndex(grid.FixedRows(), block.firstRow, block.rowCount, [&](int r) { h += grid.RowHeight(r); });
  return Rect{origin.x, origin.y, origin.x + w, origin.y + h};
}

void DrawBlock(Sheet& sheet, Canvas& canvas, const Block& block, Point origin) {
  const GridModel& grid = sheet.Grid();
  int y = origin.y;
  ForEachIndex(grid.FixedRows(), block.firstRow, block.rowCount, [&](int r) {
    const int h = grid.RowHeight(r);
    int x = origin.x;
    ForEachIndex(grid.FixedCols(), block.firstCol, block.colCount, [&](int c) {
      const int w = grid.ColWidth(c);
      const Rect cell{x, y, x + w, y + h};
      if (!cell.IsEmpty()) {
        // A joined run whose first cell lies on another page, or a neighbour
        // that follows this cell, must not paint outside the cell.
        canvas.SetClip(cell);
        sheet.PaintCell(canvas, c, r, cell);
        canvas.ClearClip();
      }
      x += w;
    });
    y += h;
  });
}

std::unique_ptr<Sheet> BuildPrintSheet(TextStore& store, const std::string& key, Canvas& printer,
                                       Canvas* preview, int fontHeight, int fontPoints, ImageList* images) {
  std::unique_ptr<Sheet> sheet = CreateSheetFor(nullptr, nullptr, 0, 0, store, key, images);
  // With a preview canvas, the sheet is given both the printer and the preview. The font is set on
  // whichever canvas draws.
  if (preview != nullptr) {
    sheet->SetPreview(&printer, preview);
    sheet->SetPreviewFlag(true);
  } else {
    sheet->SetPrinter(&printer);
  }
  sheet->SetExplicitFontHeight(fontHeight);
  Canvas& target = preview != nullptr ? *preview : printer;
  Font f = target.GetFont();
  f.height = fontHeight;
  f.size = fontPoints;
  target.SetFont(f);
  sheet->Build();
  return sheet;
}

// ---- paginating ------------------------------------------------------------------

SheetPaginator::SheetPaginator(TextStore& store, PrintDevice& printer, ImageList* images)
    : store_(store), printer_(printer), images_(images), texts_(ReadPrintTexts(store)) {}

void SheetPaginator::SetFontPoints(int points) {
  // Paginate turns this point size into its initial character height.
  points_ = std::clamp(points, kMinPrintPoints, kMaxPrintPoints);
}

int SheetPaginator::Paginate(const std::string& key, const Rect& margins, PaginateMode mode,
                             PageRecorder* recorder) {
  Canvas& canvas = printer_.PageCanvas();
  const int d = printer_.PixelsPerInch();
  int h = CharacterHeight(points_, d);
  std::unique_ptr<Sheet> sheet = BuildPrintSheet(store_, key, canvas, nullptr, h, points_, images_);
  // A sheet that reports itself unprintable yields zero pages.
  if (!sheet->PrintableQuery()) return 0;

  const Font frameFont = FrameFont(sheet->TitleFont(), texts_.framePoints, d);
  const FrameTexts frame{sheet->TitleText(), texts_.appTitleRev, texts_.maker};
  // The body rectangle returned here bounds the plan. In Print mode PageFrame is called again on
  // each page with true before the block is drawn.
  const Rect body = PageFrame(canvas, margins, frameFont, frame, false);
  const PaginationPlan plan = MakePaginationPlan(*sheet, body.Width(), body.Height());
  const Point origin{body.left, body.top};

  int count = 0;
  int firstRow = sheet->Grid().FixedRows();
  for (int rows : plan.rowGroups) {
    int firstCol = sheet->Grid().FixedCols();
    for (int cols : plan.colGroups) {
      const Block block{firstCol, cols, firstRow, rows};
      firstCol += cols;
      // Fit: up to three reductions of the font; the last one stays in force
      // for the sheet's later pages.
      Rect extent = BlockExtent(sheet->Grid(), block, origin);
      for (int reduction = 0; reduction < 3; ++reduction) {
        if (extent.right <= body.right && extent.bottom <= body.bottom) break;
        // The scale is the smaller of the height and width fit ratios. Example: body 1000 high and
        // extent 1250 high with the width fitting gives s = 0.8, so h = -24 becomes -19, and at 96
        // pixels per inch points = 19*72/96 = 14.
        const double s = std::min(static_cast<double>(body.Height()) / std::max(extent.Height(), 1),
                                  static_cast<double>(body.Width()) / std::max(extent.Width(), 1));
        // The reduced height stays a character height.
        h = -std::max(1, static_cast<int>(std::abs(h) * s));
        const int points = std::max(1, std::abs(h) * 72 / std::max(d, 1));
        // The sheet is rebuilt at the smaller size and the same block is measured again. After
        // three tries the block is used even if it still overflows.
        sheet = BuildPrintSheet(store_, key, canvas, nullptr, h, points, images_);
        extent = BlockExtent(sheet->Grid(), block, origin);
      }
      if (mode == PaginateMode::Print && pageHook_) pageHook_();
      // Cancel is checked after the page hook and before drawing, so the returned count is the
      // number of pages completed.
      if (cancel_ != nullptr && *cancel_) return count;
      if (mode == PaginateMode::Print) {
        // pageStarted_ is a member and stays set across calls, so NewPage runs only between pages,
        // and a later sheet starts on a fresh page.
        if (pageStarted_) printer_.NewPage();
        PageFrame(canvas, margins, frameFont, frame, true);
        DrawBlock(*sheet, canvas, block, origin);
        pageStarted_ = true;
      } else if (mode == PaginateMode::Record && recorder != nullptr) {
        // The block is recorded with its extent and the possibly reduced height. With a null
        // recorder, pages are only counted.
        recorder->AddPage(key, margins, block, extent, h);
      }
      ++count;
    }
    firstRow += rows;
  }
  return count;
}

}  // namespace twk
