/*
 * Paints one grid cell of a sheet onto a canvas, on screen or for printing. Paint finds the first
 * cell of a joined run, decides the highlight, fills the background, draws the bottom rule and
 * right edge mark, and sets the font. It then gets the text, from the sheet's label handler for
 * bound cells through the sheet's shared paint context, and lays it out line by line. It adds the
 * error or warning mark that the handler reports in the context's state bits. A right neighbour
 * belonging to this cell is then painted too, so it shares the highlight.
 */
#include "sheet/CellPainter.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "sheet/Canvas.h"
#include "sheet/CellAccess.h"
#include "sheet/CellActions.h"
#include "sheet/CellMarkup.h"
#include "sheet/Sheet.h"

namespace twk {

namespace {

// Converts printing units to pixels. For example, 4 units at scale 2.5 round to 10 pixels.
int Scaled(double units, double scale) { return static_cast<int>(std::lround(units * scale)); }

// Over a plain background, rules are grey on screen and black in print. Any other colour prints as
// dark grey.
bool IsPlainBackground(Color c) { return c == clWindow || c == kPaintWhite; }

// "a\nb" gives two lines. Text without a newline, empty text included, gives one line.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (;;) {
    const std::size_t nl = text.find('\n', start);
    if (nl == std::string::npos) {
      lines.push_back(text.substr(start));
      return lines;
    }
    lines.push_back(text.substr(start, nl - start));
    start = nl + 1;
  }
}

Color Channel(Color c, int shift) { return (c >> shift) & 0xFF; }

}  // namespace

// Rounds up the average of each resolved colour byte. Face 0xF0 and window 0xFF give (240 + 255 +
// 1) / 2 = 248. Bits above the third byte are left zero.
Color CellPainter::RowTint(const Canvas& canvas) {
  const Color face = canvas.Resolve(clBtnFace);
  const Color window = canvas.Resolve(clWindow);
  Color out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    out |= ((Channel(face, shift) + Channel(window, shift) + 1) / 2) << shift;
  }
  return out;
}

void CellPainter::ErrorFigure(Canvas& canvas, int x, int y, int o) {
  // A plus-shaped cross: arms a third of the size wide.
  const int a = o / 3, b = o - o / 3;
  canvas.Polygon({{x + a, y},
                  {x + b, y},
                  {x + b, y + a},
                  {x + o, y + a},
                  {x + o, y + b},
                  {x + b, y + b},
                  {x + b, y + o},
                  {x + a, y + o},
                  {x + a, y + b},
                  {x, y + b},
                  {x, y + a},
                  {x + a, y + a}},
                 kPaintBlack, kPaintBlack, 1);
}

void CellPainter::WarningFigure(Canvas& canvas, int x, int y, int o) {
  // The pen grows with size: o = 16 gives pen 2 and a wedge half-width w of 2.
  const int pen = o / 16 + 1;
  canvas.Polygon({{x + o / 2, y}, {x + o, y + o}, {x, y + o}}, kPaintWhite, kPaintBlack, pen);
  // The exclamation mark: a wedge from a third to two thirds of the height,
  // and a block below it.
  const int cx = x + o / 2, w = std::max(o / 8, 1);
  canvas.Polygon({{cx - w, y + o / 3}, {cx + w, y + o / 3}, {cx, y + 2 * o / 3}}, kPaintBlack, kPaintBlack,
                 1);
  const int top = y + 2 * o / 3 + std::max(o / 12, 1);
  // The block is clipped at y + o, so it stays within the triangle's height.
  canvas.FillRect(Rect{cx - w / 2 - 1, top, cx + w / 2 + 1, std::min(top + w + 1, y + o)}, kPaintBlack);
}

void CellPainter::Paint(Sheet& sheet, Canvas& canvas, int col, int row, const Rect& cellRect) {
  // Nothing is painted while the sheet is building or has no slots. The same holds for a cell
  // outside the grid, or a column or row of zero size.
  if (sheet.Building() || !sheet.HasSlots()) return;
  GridModel& grid = sheet.Grid();
  if (col < 0 || row < 0 || col >= sheet.ColCount() || row >= sheet.RowCount()) return;
  if (grid.ColWidth(col) < 1 || grid.RowHeight(row) < 1) return;
  const bool printing = sheet.Printing();
  const double scale = sheet.PrintScale();

  // 1. Joined runs paint the first cell of the run over the whole rectangle.
  Rect rect = cellRect;
  // Say columns 3 and 4 are joined and column 4 is painted. owner walks to 2, and rect.left moves
  // left by the widths of columns 3 and 2. Column 2's descriptor then covers columns 2 to 4.
  int owner = col;
  while (owner > 0 && sheet.CellAt(owner, row).Joined()) {
    --owner;
    rect.left -= grid.ColWidth(owner);
  }
  GridSlot& slot = sheet.SlotAt(owner, row);
  CellDescriptor& cell = slot.cell;
  // rightJoined suppresses the right edge mark while the run continues to the right.
  const bool rightJoined = col + 1 < sheet.ColCount() && sheet.CellAt(col + 1, row).Joined();

  // 2. Highlight.
  const bool current = owner == grid.Col() && row == grid.Row();
  bool highlighted = current || ((slot.state & slotstate::kMultiSelectable) &&
                                 (slot.state & (slotstate::kSelected | slotstate::kRowMarked)));
  // A cell that belongs to its left neighbour is highlighted when the first selectable cell to its
  // left, past other belonging cells, is the current column of the current row.
  if (!highlighted && cell.BelongsLeft() && row == grid.Row()) {
    // The owner: walk left across cells that belong to their left neighbour.
    int c = owner - 1;
    while (c >= 0 && !sheet.CellAt(c, row).Selectable() && sheet.CellAt(c, row).BelongsLeft()) --c;
    highlighted = c >= 0 && sheet.CellAt(c, row).Selectable() && c == grid.Col();
  }

  // 3. Background.
  const bool popup = sheet.PopupMode();
  Color background;
  bool darkPrint = false;
  bool highlightColour = false;
  // Printing ignores the highlight. Any non-plain colour prints as dark grey, with white text set
  // below.
  if (printing) {
    darkPrint = !IsPlainBackground(cell.color);
    background = darkPrint ? kPaintDarkGrey : kPaintWhite;
  } else if (!highlighted || sheet.EditorVisible()) {
    // With the editor shown, the current cell keeps its own colour. The kColorSelectLine tint
    // marks the current row outside the fixed columns, except in popup mode.
    background = cell.color;
    if ((sheet.Flags() & sheetflag::kColorSelectLine) && row == grid.Row() && col >= grid.FixedCols() &&
        !popup) {
      background = RowTint(canvas);
    }
  } else if (grid.HasFocus() || popup) {
    background = clHighlight;
    highlightColour = true;
  } else {
    // Without focus, and outside popup mode, a highlighted cell falls back to the button face
    // colour.
    background = clBtnFace;
  }
  // A white background is not filled at all.
  if (background != kPaintWhite) canvas.FillRect(rect, background);

  // 4, 5. Bottom rule and right edge mark.
  const Color ruleColour =
      IsPlainBackground(cell.color) ? (printing ? kPaintBlack : kPaintGrey) : kPaintWhite;
  if (cell.layoutFlags & layout::kBottomRule) {
    canvas.Line({rect.left, rect.bottom - 1}, {rect.right, rect.bottom - 1}, ruleColour, 1);
  }
  if (!rightJoined) {
    const int h = rect.Height();
    if (cell.Edge() == kEdgeRule) {
      canvas.Line({rect.right - 1, rect.top}, {rect.right - 1, rect.bottom}, ruleColour, 1);
    } else if (cell.Edge() == kEdgeTick) {
      // A tick covers the lower 30% of the right edge. With h = 20, it starts 14 pixels below the
      // top.
      canvas.Line({rect.right - 1, rect.top + h * 7 / 10}, {rect.right - 1, rect.bottom}, ruleColour, 1);
    }
  }

  // 6. Font.
  Font font = cell.font ? *cell.font : sheet.BaseFont();
  if (highlightColour) font.color = clHightlightText;
  canvas.SetFont(font);

  // 7. Text: the label handler's for a bound cell, else the cell's own.
  CellAccessContext& ctx = sheet.PaintContext();
  // The shared context is reset on each paint and then filled for the handler. The handler writes
  // outputText and may set the error or warning bits and markPosition, which are read below.
  ctx = CellAccessContext{};
  ctx.parent = const_cast<CellAccessContext*>(sheet.ParentContext());
  ctx.cell = &cell;
  ctx.canvas = &canvas;
  ctx.images = sheet.Images();
  ctx.cellRect = rect;
  ctx.ownerSheet = &sheet;
  ctx.state = static_cast<std::uint8_t>((highlighted ? cellstate::kCurrent : 0) |
                                        (printing ? cellstate::kPrinting : 0));
  std::string text;
  if (cell.Bound()) {
    CellActions(sheet.Handler(), false).Call(ctx, kModeDisplay);
    text = ctx.outputText;
  } else {
    text = DisplayTextOf(cell);
  }

  // 8. Text colour fix-ups.
  if (printing) {
    canvas.SetFontColor(darkPrint ? kPaintWhite : kPaintBlack);
  } else if (highlighted && background == clBtnFace) {
    // On a button-face highlight, a font colour that would vanish on it is switched to the window
    // colour. These colours are button face, silver and grey text.
    const Color fc = canvas.GetFont().color;
    if (fc == clBtnFace || fc == kPaintSilver || fc == clGrayText) canvas.SetFontColor(clWindow);
  }

  // 9. Text layout.
  const std::vector<std::string> lines = SplitLines(text);
  std::vector<Size> extents;
  extents.reserve(lines.size());
  int total = 0;
  for (const auto& line : lines) {
    extents.push_back(canvas.TextExtent(line));
    total += extents.back().cy;
  }
  const int s1 = Scaled(1, scale), s4 = Scaled(4, scale);
  // Top alignment sits s1 below the top. Middle alignment centres the block: height 21 and total
  // 13 give top + 4.
  int y = rect.top + s1;
  if (cell.VAlignment() == kAlignMiddle)
    y = rect.top + (rect.Height() + 1 - total) / 2;
  else if (cell.VAlignment() == kAlignBottom)
    y = rect.bottom - total - s1;
  int textEnd = rect.left;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int lw = extents[i].cx;
    int x = rect.left + s4;
    if (cell.HAlignment() == kAlignCentre)
      x = rect.left + (rect.Width() + 1 - lw) / 2;
    else if (cell.HAlignment() == kAlignRight)
      x = rect.right + 1 - lw - s4;
    // Text wider than the cell starts at the left edge and is clipped on the right.
    x = std::max(x, rect.left);
    if (!lines[i].empty()) {
      // A line that fits with a pixel to spare is drawn plainly; others are clipped. textEnd
      // records where the last non-empty line ends, for placing the mark.
      if (x + lw + 1 < rect.right) {
        canvas.Text(x, y, lines[i]);
        textEnd = x + lw;
      } else {
        canvas.TextClipped(rect, x, y, lines[i]);
        textEnd = rect.right;
      }
    }
    y += extents[i].cy;
  }

  // 10. Error or warning mark.
  const bool error = (ctx.state & cellstate::kError) != 0;
  const bool warning = (ctx.state & cellstate::kWarning) != 0;
  if ((error || warning) && sheet.Images() != nullptr) {
    const ImageList& images = *sheet.Images();
    // In print, the mark is drawn as a figure half the row height. On screen it is an image from
    // the sheet's image list. An error takes precedence over a warning.
    const int o = printing ? rect.Height() / 2 : images.Width();
    int position = ctx.markPosition;
    // By default, a right-aligned cell gets its mark at the left, and other cells get it right
    // after the text. The after-text position is clamped so the mark stays inside the cell.
    if (position == kMarkDefault) position = cell.HAlignment() == kAlignRight ? kMarkLeft : kMarkAfterText;
    int x;
    if (position == kMarkLeft) {
      x = rect.left + o / 8;
    } else if (position == kMarkAfterText) {
      x = std::max(std::min(textEnd, rect.right - o - 1), rect.left);
    } else {
      x = rect.right - o - 1;
    }
    if (printing) {
      const int top = rect.bottom - 1 - o;
      if (error)
        ErrorFigure(canvas, x, top, o);
      else
        WarningFigure(canvas, x, top, o);
    } else {
      canvas.Image(images, error ? 5 : 4, x, rect.bottom - 1 - images.Height());
    }
  }
  // Clearing the mark bits and the canvas pointer leaves no canvas or stale marks in the context
  // kept by the sheet after painting.
  ctx.state = static_cast<std::uint8_t>(ctx.state & ~(cellstate::kError | cellstate::kWarning));
  ctx.canvas = nullptr;

  // 11. A right neighbour that belongs to this cell follows its highlight.
  if (col + 1 < sheet.ColCount() && sheet.CellAt(col + 1, row).BelongsLeft()) {
    const int w = grid.ColWidth(col + 1);
    Paint(sheet, canvas, col + 1, row,
          Rect{cellRect.right, cellRect.top, cellRect.right + w, cellRect.bottom});
  }
}

}  // namespace twk
