// The print preview's model: the pages that the pagination recorded, one
// shown at a time on a page bitmap at screen resolution (the paper's real
// size on screen), the navigation between them, the keys the preview window
// reacts to, and paginating again at another font size. The Qt window
// (print/qt/PreviewWindow) shows it; everything it decides is here.
//
// Only the current page is drawn: each render rebuilds the page's sheet from
// its key, lays it out at screen resolution and adjusts its column widths
// and row heights to the proportions of the printed block.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "print/Pagination.h"

namespace twk {

// One recorded page, in bitmap pixels.
struct PageRecord {
  std::string sheetKey;
  Rect margins;
  Rect extent;         // the printed block
  Block block;         // first column and row and the sizes of the page's groups
  int fontHeight = 0;  // the base font height on the printer (printer pixels)
};

// The keys of the preview window's table.
enum class PreviewKey { PageUp, PageDown, Enter, Up, Down, Left, Right };
enum class PreviewAction {
  Pass,     // the focused control gets the key
  Consume,  // nothing happens
  PreviousPage,
  NextPage,
  Jump,  // to the number typed in the page box
  ScrollUp,
  ScrollDown,
  ScrollLeft,
  ScrollRight,
};

// Shrinks or grows the block's group columns and rows so that the block
// measured at screen resolution (`measured`) takes the proportions of the
// printed one (`extent`); fixed columns and rows keep their sizes. Ends
// when the difference is used up, or when every column (row) of the group
// has zero size.
void AdjustBlockToExtent(GridModel& grid, const Block& block, const Rect& measured, const Rect& extent,
                         const Rect& margins);

class PrintPreview : public PageRecorder {
 public:
  // The pages are paginated again through `paginator` (same printer, same
  // store and images).
  explicit PrintPreview(SheetPaginator& paginator);

  // Room for `pageCount` pages and the bitmap's size: the printer's page at
  // `screenPpi` (screen ppi x page pixels / printer ppi, integer division).
  void Size(int pageCount, int screenPpi);
  // Record mode of the pagination: stores the page with its coordinates
  // converted to bitmap pixels, and keeps the printer margins.
  void AddPage(const std::string& sheetKey, const Rect& margins, const Block& block, const Rect& extent,
               int fontHeight) override;
  // Before the window shows: last page := count - 1, current page := 0.
  void Start();

  int PageCount() const { return static_cast<int>(records_.size()); }
  const PageRecord& Record(int page) const { return records_.at(static_cast<std::size_t>(page)); }
  int CurrentPage() const { return current_; }
  int LastPage() const { return last_; }
  twk::Size BitmapSize() const { return bitmap_; }
  int ScreenPpi() const { return screenPpi_; }
  const Rect& PrinterMargins() const { return printerMargins_; }
  // A printer pixel value in bitmap pixels.
  int ToBitmap(int printerPixels) const;

  // ---- navigation (every change clamps to 0..last page)
  void GoTo(int page);
  void Top() { GoTo(0); }
  void Previous() { GoTo(current_ - 1); }
  void Next() { GoTo(current_ + 1); }
  void Last() { GoTo(last_); }
  // Enter in the page box: the number typed (blanks around it removed, 0
  // when there is none) less one.
  void JumpTo(std::string_view typed);
  bool OnFirstPage() const { return current_ <= 0; }
  bool OnLastPage() const { return current_ >= last_; }
  std::string PageBoxText() const;    // "5"
  std::string PageCountText() const;  // " / 5"
  std::string StatusText() const;     // " 5 / 5"

  // ---- keys
  static PreviewAction ActionFor(PreviewKey key, bool zoomDown);
  // Typed characters that reach the page box: backspace, "!" to "(", ".",
  // and the digits; every other character is consumed.
  static bool CharacterPasses(int ch);

  // ---- drawing
  // The current page on a canvas of BitmapSize(): white with a black
  // one-pixel border, the frame and the block. `fontPoints` is the print
  // font size.
  void Render(Canvas& bitmap, int fontPoints);
  void DrawPage(Canvas& bitmap, const PageRecord& record, int fontPoints);

  // ---- the Setting dialog's OK
  // Paginates every sheet of the records again at `fontPoints`; the
  // preview restarts at the first page. Returns the new page count.
  int Repaginate(int fontPoints);

  SheetPaginator& Paginator() const { return paginator_; }

 private:
  SheetPaginator& paginator_;
  std::vector<PageRecord> records_;
  int current_ = 0;
  int last_ = 0;
  twk::Size bitmap_;
  int screenPpi_ = 96;
  Rect printerMargins_;
};

}  // namespace twk
