// Where dialog windows open: centred over the window that opens them, then
// moved onto the desktop's work area so that the whole dialog is visible.
// (The main window follows the looser rule of WindowPlacement.h, which only
// keeps 16 pixels reachable.)
#pragma once

#include "app/WindowPlacement.h"

namespace twk {

// Moves the bounds onto the work area: a right edge beyond the work area's
// right moves the window left; then a left edge before the work area's left
// moves it right. The same vertically. The left and top edges win when the
// window is larger than the work area. Width and height are kept.
WindowBounds FitToWorkArea(WindowBounds bounds, const WorkArea& area);

// Centres a window of `width` x `height` over `owner` (divisions rounding
// toward zero), then fits it to the work area.
WindowBounds PlaceDialog(int width, int height, const WindowBounds& owner, const WorkArea& area);

}  // namespace twk
