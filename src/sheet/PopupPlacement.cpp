/*
 * Vertical placement is settled first because the horizontal fallback depends on whether the
 * window ended up bottom-aligned.
 */
#include "sheet/PopupPlacement.h"

namespace twk {

Point PopupPosition(const Rect& cell, Size window, const Rect& work) {
  Point p{cell.left + 8, cell.bottom};
  bool alignedBottom = false;
  if (p.y + window.cy > work.bottom) {
    // Strict comparison: a window exactly as tall as the room above the cell is bottom-aligned
    // instead.
    if (window.cy < cell.top - work.top) {
      p.y = cell.top - window.cy;
    } else {
      p.y = work.bottom - window.cy;
      alignedBottom = true;
    }
  }
  if (p.x + window.cx > work.right) {
    if (alignedBottom && cell.left - window.cx >= work.left)
      p.x = cell.left - window.cx;
    else
      p.x = work.right - window.cx;
  }
  return p;
}

}  // namespace twk
