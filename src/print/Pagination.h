// Cutting a sheet into pages. Each sheet is rebuilt off screen for the
// printer (its cells measured and painted on the printer's canvas), the page
// frame's body gives the room, and the pagination plan splits the non-fixed
// columns and rows into groups: one page shows the fixed rows and columns
// plus one row group and one column group, pages running across first, then
// down. A page whose block does not fit the body is printed with a smaller
// font (up to three reductions, kept for the sheet's later pages).
//
// The same code counts the pages, records them for the preview and prints
// them; the printer is reached through PrintDevice (a Qt printer in the
// editor, the PDF writer of the command-line tool, a recording canvas in the
// tests).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "print/PrintLayout.h"
#include "sheet/Geometry.h"

namespace twk {

class Canvas;
class GridModel;
class ImageList;
class Sheet;
class TextStore;

// The printer: a canvas over the current page and the page operations.
class PrintDevice {
 public:
  virtual ~PrintDevice() = default;
  // Measuring and drawing on the page, in printer pixels from the top-left
  // corner of the printable area.
  virtual Canvas& PageCanvas() = 0;
  // Size of the printable area in printer pixels.
  virtual Size PageSize() const = 0;
  // Vertical pixels per inch.
  virtual int PixelsPerInch() const = 0;
  virtual void SetCopies(int copies) { (void)copies; }
  // A document holds the pages printed between BeginDocument and
  // EndDocument; the first page starts with the document. False when the
  // printer (or the output file) cannot be used.
  virtual bool BeginDocument() = 0;
  virtual void NewPage() = 0;
  virtual bool EndDocument() = 0;
  // Ends a document on which nothing was drawn (a job cancelled before its
  // first page): nothing is printed and no file is written.
  virtual void AbortDocument() = 0;
  // The printer's name, or the output file, for messages.
  virtual std::string Name() const { return {}; }
};

// The column and row groups of a sheet: numbers of non-fixed columns (rows)
// per page, left to right (top to bottom).
struct PaginationPlan {
  std::vector<int> colGroups;
  std::vector<int> rowGroups;
  int Pages() const { return static_cast<int>(colGroups.size() * rowGroups.size()); }
};

// Plans the groups for a body of `width` x `height` pixels. A page may not
// end before a column whose fixed-row cell is joined to its left neighbour
// (`joinedLeft`); every group holds at least one column or row.
PaginationPlan MakePaginationPlan(const GridModel& grid, const std::function<bool(int col)>& joinedLeft,
                                  int width, int height);
// The plan of a built sheet (its joined header cells).
PaginationPlan MakePaginationPlan(Sheet& sheet, int width, int height);

// One page's part of a sheet: the fixed rows and columns plus a group of
// columns and a group of rows.
struct Block {
  int firstCol = 0;
  int colCount = 0;
  int firstRow = 0;
  int rowCount = 0;
};

// The block's rectangle with its top-left corner at `origin`.
Rect BlockExtent(const GridModel& grid, const Block& block, Point origin);
// Paints the block's cells (fixed and group cells, row by row) at `origin`,
// each cell clipped to its rectangle.
void DrawBlock(Sheet& sheet, Canvas& canvas, const Block& block, Point origin);

enum class PaginateMode { Count, Record, Print };

// Receives the pages of record mode, in printer pixels.
class PageRecorder {
 public:
  virtual ~PageRecorder() = default;
  // `fontHeight`: the sheet's base font height the page was laid out with
  // (a character height, negative; smaller than the print size after a
  // reduction).
  virtual void AddPage(const std::string& sheetKey, const Rect& margins, const Block& block,
                       const Rect& extent, int fontHeight) = 0;
};

// Builds a sheet as printing does: no widgets, the printer's canvas, the base
// font height (a character height), `images` for the error and warning
// marks. `preview` non-null: preview mode, measuring and drawing on that
// canvas instead. The factory is the model's sheet builder.
std::unique_ptr<Sheet> BuildPrintSheet(TextStore& store, const std::string& key, Canvas& printer,
                                       Canvas* preview, int fontHeight, int fontPoints, ImageList* images);

class SheetPaginator {
 public:
  SheetPaginator(TextStore& store, PrintDevice& printer, ImageList* images = nullptr);

  // The print font size in points (8-12).
  void SetFontPoints(int points);
  int FontPoints() const { return points_; }
  // Checked before every page: when set, no further page is printed.
  void SetCancelFlag(const bool* cancel) { cancel_ = cancel; }
  // Set after the first page of a print job, so later pages begin on a new
  // printer page.
  bool PageStarted() const { return pageStarted_; }
  void SetPageStarted(bool on) { pageStarted_ = on; }
  // Called before every page (print mode): the window system runs, so that
  // the printing dialog's button can set the cancel flag.
  void SetPageHook(std::function<void()> hook) { pageHook_ = std::move(hook); }

  // Paginates the sheet of `key` inside `margins` (printer pixels) and
  // returns the number of pages; 0 for a sheet marked "NoPrint".
  int Paginate(const std::string& key, const Rect& margins, PaginateMode mode,
               PageRecorder* recorder = nullptr);

  PrintDevice& Printer() const { return printer_; }
  TextStore& Store() const { return store_; }
  ImageList* Images() const { return images_; }
  const PrintTexts& Texts() const { return texts_; }

 private:
  TextStore& store_;
  PrintDevice& printer_;
  ImageList* images_;
  PrintTexts texts_;
  int points_ = kDefaultPrintPoints;
  const bool* cancel_ = nullptr;
  bool pageStarted_ = false;
  std::function<void()> pageHook_;
};

}  // namespace twk
