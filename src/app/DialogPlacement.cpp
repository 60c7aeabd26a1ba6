#include "app/DialogPlacement.h"

namespace twk {

WindowBounds FitToWorkArea(WindowBounds b, const WorkArea& a) {
  if (b.left + b.width > a.right) b.left = a.right - b.width;
  if (b.left < a.left) b.left = a.left;
  if (b.top + b.height > a.bottom) b.top = a.bottom - b.height;
  if (b.top < a.top) b.top = a.top;
  return b;
}

WindowBounds PlaceDialog(int width, int height, const WindowBounds& owner, const WorkArea& area) {
  WindowBounds b{owner.left + (owner.width - width) / 2, owner.top + (owner.height - height) / 2, width,
                 height};
  return FitToWorkArea(b, area);
}

}  // namespace twk
