/*
 * Checks that PlaceDialog centres a dialog over its owner and then moves it wholly onto the work
 * area, with one table row per case.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/DialogPlacement.h"

namespace twk {
namespace {

TEST(DialogPlacement, CentredOverTheOwnerThenWhollyOnTheWorkArea) {
  struct Case {
    const char* what;
    int width, height;
    WindowBounds owner;
    WindowBounds placed;
  };
  const WorkArea screen{0, 30, 1280, 1000};
  // In the first row, x is 100+(800-200)/2=400 and y is 100+(600-100)/2=350. In the odd row,
  // (800-201)/2 truncates to 299. For an owner at x 1000, the centred x of 1200 is pulled back to
  // 1280-400=880.
  const std::vector<Case> cases = {
      {"centred", 200, 100, {100, 100, 800, 600}, {400, 350, 200, 100}},
      {"odd difference rounds toward zero", 201, 101, {0, 100, 800, 600}, {299, 349, 201, 101}},
      {"owner half off the right edge", 400, 300, {1000, 100, 800, 600}, {880, 250, 400, 300}},
      {"owner half off the bottom", 400, 300, {100, 800, 800, 600}, {300, 700, 400, 300}},
      {"owner above a top taskbar", 400, 300, {100, -500, 800, 600}, {300, 30, 400, 300}},
      {"owner off the left edge", 400, 300, {-900, 100, 800, 600}, {0, 250, 400, 300}},
      {"larger than the work area: left and top edges win",
       1500,
       1200,
       {100, 100, 800, 600},
       {0, 30, 1500, 1200}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(PlaceDialog(c.width, c.height, c.owner, screen), c.placed);
  }
}

}  // namespace
}  // namespace twk
