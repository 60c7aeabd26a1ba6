// Where a popup window opens over a grid cell (screen coordinates): below
// the cell, 8 pixels in from its left edge. A window that would leave the
// work area at the bottom goes above the cell when there is room for it
// there, else its bottom is aligned to the work area's bottom; one that
// would leave it at the right is aligned to the work area's right edge,
// except that a window aligned to the bottom that fits left of the cell goes
// left of the cell.
#pragma once

#include "sheet/Geometry.h"

namespace twk {

Point PopupPosition(const Rect& cell, Size window, const Rect& work);

}  // namespace twk
