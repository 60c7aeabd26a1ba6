#include "app/WindowPlacement.h"

#include <algorithm>

namespace twk {

WindowBounds MoveOntoWorkArea(WindowBounds b, const WorkArea& a) {
  if (b.left > a.right - kReachableMargin) b.left = a.right - kReachableMargin;
  if (b.top > a.bottom - kReachableMargin) b.top = a.bottom - kReachableMargin;
  // In 64 bits: a stored left far below zero plus the width stays exact.
  if (static_cast<long long>(b.left) + b.width < a.left + kReachableMargin)
    b.left = a.left + kReachableMargin - b.width;
  if (b.top < a.top) b.top = a.top;
  return b;
}

WindowBounds PlaceOnWorkArea(WindowBounds b, const WorkArea& a) {
  const int areaWidth = std::clamp(a.right - a.left, kMinTrackWidth, kMaxWindowSide);
  const int areaHeight = std::clamp(a.bottom - a.top, kMinTrackHeight, kMaxWindowSide);
  // The rules see the stored size (within the work area); the window then
  // gets at least its minimum tracking size.
  b.width = std::clamp(b.width, 0, areaWidth);
  b.height = std::clamp(b.height, 0, areaHeight);
  b = MoveOntoWorkArea(b, a);
  b.width = std::max(b.width, kMinTrackWidth);
  b.height = std::max(b.height, kMinTrackHeight);
  return b;
}

int PlaceSplitter(int stored, int windowWidth) {
  return std::clamp(stored, 8, std::max(8, windowWidth - 100));
}

}  // namespace twk
