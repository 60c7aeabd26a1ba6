/*
 * Keeps the preview's pages as records in screen-bitmap pixels and draws one of them at a time.
 * Size fixes the bitmap and reserves room, pagination in Record mode then calls AddPage once per
 * page, and Start sets the navigation range. Each drawing rebuilds the page's sheet at screen
 * resolution, measures its block, stretches or shrinks the block's columns and rows toward the
 * printed proportions, and only then draws it. Repaginate sends the same sheets through the shared
 * paginator again at a new font size, using the printer margins kept from the last recorded page.
 */
#include "print/PrintPreview.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "sheet/Canvas.h"
#include "sheet/CellPainter.h"
#include "sheet/GridModel.h"
#include "sheet/Sheet.h"

namespace twk {

// ---- the block's proportions -------------------------------------------------------

void AdjustBlockToExtent(GridModel& grid, const Block& block, const Rect& measured, const Rect& extent,
                         const Rect& margins) {
  // a. Widths of the group's columns.
  const bool narrower = measured.right > extent.right;
  // The gap between the right edges is what the columns must give or take; when shrinking, a tenth
  // of the room between the printed block and the right margin is kept back: measured 600, extent
  // 500 and margins 550 give 100 - 5 = 95.
  int delta = std::abs(extent.right - measured.right);
  if (narrower) delta -= (margins.right - extent.right) / 10;
  // Each pass shares the remaining delta among the positive-width columns in proportion to their
  // widths, at least one pixel each: widths 100, 200 and 300 with delta 95 take 15, 31 and 47, and
  // the 2 left over go one pixel per column in the next pass.
  while (delta > 0) {
    long long total = 0;
    for (int c = block.firstCol; c < block.firstCol + block.colCount; ++c)
      total += std::max(grid.ColWidth(c), 0);
    if (total <= 0) break;  // every column has zero width
    // The shares of a pass come from the delta at its start, so columns later in the loop do not
    // get smaller shares as delta falls.
    const long long startDelta = delta;
    for (int c = block.firstCol; c < block.firstCol + block.colCount && delta > 0; ++c) {
      const int w = grid.ColWidth(c);
      if (w <= 0) continue;
      int step = static_cast<int>(std::max<long long>(1, w * startDelta / total));
      if (narrower) step = std::min(step, w);
      grid.SetColWidth(c, narrower ? w - step : w + step);
      delta -= step;
    }
  }
  // b. Heights of the group's rows.
  const bool shorter = measured.bottom > extent.bottom;
  delta = std::abs(extent.bottom - measured.bottom);
  // The row step is fixed once from the whole difference: delta 10 over 3 rows gives 3 per row, so
  // one pass takes 9 and the first row of the next pass finishes it.
  const int step = std::max(1, block.rowCount > 0 ? delta / block.rowCount : delta);
  while (delta > 0) {
    bool changed = false;
    for (int r = block.firstRow; r < block.firstRow + block.rowCount && delta > 0; ++r) {
      const int h = grid.RowHeight(r);
      if (h <= 0) continue;
      // A shrinking row stops at zero height, and later passes skip it.
      const int s = shorter ? std::min(step, h) : step;
      grid.SetRowHeight(r, shorter ? h - s : h + s);
      delta -= s;
      changed = true;
    }
    if (!changed) break;  // every row has zero height
  }
}

// ---- the preview -------------------------------------------------------------------

PrintPreview::PrintPreview(SheetPaginator& paginator) : paginator_(paginator) {}

int PrintPreview::ToBitmap(int printerPixels) const {
  // Printer ppi is held at 1 or more, and the product is taken in 64 bits: 4960 printer pixels at
  // 600 ppi on a 96 ppi screen give 476160 / 600 = 793.
  const int ppi = std::max(paginator_.Printer().PixelsPerInch(), 1);
  return static_cast<int>(static_cast<long long>(printerPixels) * screenPpi_ / ppi);
}

void PrintPreview::Size(int pageCount, int screenPpi) {
  screenPpi_ = std::max(screenPpi, 1);
  records_.clear();
  records_.reserve(static_cast<std::size_t>(std::max(pageCount, 0)));
  const twk::Size page = paginator_.Printer().PageSize();
  bitmap_ = twk::Size{ToBitmap(page.cx), ToBitmap(page.cy)};
}

void PrintPreview::AddPage(const std::string& sheetKey, const Rect& margins, const Block& block,
                           const Rect& extent, int fontHeight) {
  auto convert = [this](const Rect& r) {
    return Rect{ToBitmap(r.left), ToBitmap(r.top), ToBitmap(r.right), ToBitmap(r.bottom)};
  };
  records_.push_back(PageRecord{sheetKey, convert(margins), convert(extent), block, fontHeight});
  // The margins of the last page, still in printer pixels, are the ones Repaginate paginates with.
  printerMargins_ = margins;
}

void PrintPreview::Start() {
  // With no pages last_ stays 0, so navigation stays on page 0 and the texts read "1 / 1".
  last_ = std::max(PageCount() - 1, 0);
  current_ = 0;
}

void PrintPreview::GoTo(int page) { current_ = std::clamp(page, 0, last_); }

void PrintPreview::JumpTo(std::string_view typed) {
  const auto a = typed.find_first_not_of(' ');
  // Leading blanks are dropped, then digits are read up to the first other character and capped at
  // 100000: "  12a" goes to page index 11, while "" or "x" give -1, which GoTo clamps to page 0.
  typed = a == std::string_view::npos ? std::string_view() : typed.substr(a);
  long n = 0;
  for (char ch : typed) {
    if (ch < '0' || ch > '9') break;
    n = std::min(n * 10 + (ch - '0'), 100000L);
  }
  GoTo(static_cast<int>(n) - 1);
}

std::string PrintPreview::PageBoxText() const { return std::to_string(current_ + 1); }

std::string PrintPreview::PageCountText() const { return " / " + std::to_string(last_ + 1); }

std::string PrintPreview::StatusText() const {
  char buf[32];
  std::snprintf(buf, sizeof buf, " %d / %d", current_ + 1, last_ + 1);
  return buf;
}

PreviewAction PrintPreview::ActionFor(PreviewKey key, bool zoomDown) {
  switch (key) {
    case PreviewKey::PageUp: return PreviewAction::PreviousPage;
    case PreviewKey::PageDown: return PreviewAction::NextPage;
    case PreviewKey::Enter: return PreviewAction::Jump;
    // Without zoom, Up and Down turn pages and Left and Right go to the focused control; with zoom
    // all four scroll.
    case PreviewKey::Up: return zoomDown ? PreviewAction::ScrollUp : PreviewAction::PreviousPage;
    case PreviewKey::Down: return zoomDown ? PreviewAction::ScrollDown : PreviewAction::NextPage;
    case PreviewKey::Left: return zoomDown ? PreviewAction::ScrollLeft : PreviewAction::Pass;
    case PreviewKey::Right: return zoomDown ? PreviewAction::ScrollRight : PreviewAction::Pass;
  }
  return PreviewAction::Pass;
}

bool PrintPreview::CharacterPasses(int ch) {
  return ch == 8 || (ch >= 0x21 && ch <= 0x28) || ch == '.' || (ch >= '0' && ch <= '9');
}

// ---- drawing -----------------------------------------------------------------------

void PrintPreview::Render(Canvas& bitmap, int fontPoints) {
  const Rect all{0, 0, bitmap_.cx, bitmap_.cy};
  bitmap.FillRect(all, kPaintBlack);
  bitmap.FillRect(Rect{1, 1, all.right - 1, all.bottom - 1}, kPaintWhite);
  // With no recorded pages, only the blank bordered page is drawn.
  if (current_ < PageCount()) DrawPage(bitmap, records_[static_cast<std::size_t>(current_)], fontPoints);
}

void PrintPreview::DrawPage(Canvas& bitmap, const PageRecord& record, int fontPoints) {
  const int sppi = screenPpi_;
  const int ppi = std::max(paginator_.Printer().PixelsPerInch(), 1);
  // The print font at screen resolution; a page that was printed with a
  // reduced font shows it reduced as well.
  int height = CharacterHeight(fontPoints, sppi);
  int points = fontPoints;
  // A recorded height smaller than the base font at printer resolution marks a page printed with a
  // reduced font; it is scaled to the screen: 40 printer pixels at 600 ppi on a 96 ppi screen give
  // height -6 and 4 points.
  if (record.fontHeight != 0 && std::abs(record.fontHeight) < std::abs(CharacterHeight(fontPoints, ppi))) {
    height = -std::max(1, std::abs(record.fontHeight) * sppi / ppi);
    points = std::max(1, std::abs(record.fontHeight) * 72 / ppi);
  }
  std::unique_ptr<Sheet> sheet =
      BuildPrintSheet(paginator_.Store(), record.sheetKey, paginator_.Printer().PageCanvas(), &bitmap, height,
                      points, paginator_.Images());
  const PrintTexts& texts = paginator_.Texts();
  const Font frameFont = FrameFont(sheet->TitleFont(), texts.framePoints, sppi);
  const Rect body = PageFrame(bitmap, record.margins, frameFont,
                              FrameTexts{sheet->TitleText(), texts.appTitleRev, texts.maker}, true);
  const Point origin{body.left, body.top};
  // The block is measured at the top-left of the page body and adjusted to the recorded extent
  // before it is drawn, so the drawing uses the adjusted sizes.
  const Rect measured = BlockExtent(sheet->Grid(), record.block, origin);
  AdjustBlockToExtent(sheet->Grid(), record.block, measured, record.extent, record.margins);
  DrawBlock(*sheet, bitmap, record.block, origin);
}

// ---- paginating again --------------------------------------------------------------

int PrintPreview::Repaginate(int fontPoints) {
  std::vector<std::string> keys;
  // Distinct sheet keys, in the order they first appear in the records, so each sheet is paginated
  // once and in its original order.
  for (const PageRecord& r : records_)
    if (std::find(keys.begin(), keys.end(), r.sheetKey) == keys.end()) keys.push_back(r.sheetKey);
  paginator_.SetFontPoints(fontPoints);
  // Copied first, because each AddPage in the record pass overwrites printerMargins_.
  const Rect margins = printerMargins_;
  int total = 0;
  for (const std::string& key : keys) total += paginator_.Paginate(key, margins, PaginateMode::Count);
  records_.clear();
  records_.reserve(static_cast<std::size_t>(total));
  current_ = 0;
  for (const std::string& key : keys) paginator_.Paginate(key, margins, PaginateMode::Record, this);
  printerMargins_ = margins;
  Start();
  return PageCount();
}

}  // namespace twk
