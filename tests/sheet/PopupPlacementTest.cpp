// Where a popup window opens over a cell: below it and 8 pixels in, else
// above it, else against the work area's bottom (and then left of the cell
// when the right edge is too near), else against the right edge.
#include <gtest/gtest.h>

#include "sheet/PopupPlacement.h"

namespace twk {
namespace {

TEST(PopupPlacement, StaysOnTheWorkArea) {
  const Rect work{0, 0, 1000, 800};
  struct Case {
    const char* what;
    Rect cell;
    Size window;
    Point expected;
  };
  const Case cases[] = {
      {"below the cell", {100, 100, 160, 120}, {200, 150}, {108, 120}},
      {"above when the bottom is near", {100, 700, 160, 720}, {200, 150}, {108, 550}},
      {"against the bottom when above is too small too", {100, 120, 160, 140}, {200, 700}, {108, 100}},
      {"against the right edge", {900, 100, 960, 120}, {200, 150}, {800, 120}},
      {"left of the cell when against the bottom", {900, 120, 960, 140}, {200, 700}, {700, 100}},
      {"against the right edge when left does not fit", {150, 120, 190, 140}, {900, 700}, {100, 100}},
      {"exactly fitting stays", {0, 0, 10, 650}, {992, 150}, {8, 650}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(PopupPosition(c.cell, c.window, work), c.expected);
  }
}

}  // namespace
}  // namespace twk
