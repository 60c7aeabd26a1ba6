/*
 * Reads the list that pairs sheet keys with width names from the main text store, and moves column
 * widths between a GridModel and the settings backend under one key path per width name. A screen
 * restore replaces the computed widths and then clamps them between 10 and 650. A print restore
 * scales stored widths by PrintWidthFactor and can only narrow a column. Saving writes each
 * resizable column under its number, and a reset deletes the colwidth key of every listed name.
 * The resizable predicate picks the columns for clamping, restoring and saving.
 */
#include "sheet/ColumnWidths.h"

#include <algorithm>
#include <cmath>

#include "base/AppSettings.h"
#include "sheet/GridModel.h"
#include "text/TextStore.h"

namespace twk {

namespace {
// Lower bound of every clamped width; ColumnDragLimit also falls back to it when the client area
// is no wider than the fixed columns.
constexpr int kMinWidth = 10;
constexpr int kMaxWidth = 650;
}  // namespace

std::vector<std::pair<std::string, std::string>> ColumnWidthList() {
  std::vector<std::pair<std::string, std::string>> list;
  TextStore& store = MainText();
  // A missing resource key gives an empty list, so no sheet has a width name.
  if (!store.HasKey(kCellWidthRegList)) return list;
  for (int n = 0;; ++n) {
    const std::string line = store.GetLine(kCellWidthRegList, n);
    if (line.empty() || line[0] == '#') break;
    const auto colon = line.find(':');
    if (colon == std::string::npos) break;
    // The key is the text before the first colon and the name is the rest, so "a:b:c" gives key
    // "a" and name "b:c".
    list.emplace_back(line.substr(0, colon), line.substr(colon + 1));
  }
  return list;
}

// The whole list is read again on each call; with a duplicated key the first entry wins.
std::string ColumnWidthName(const std::string& sheetKey) {
  for (const auto& [key, name] : ColumnWidthList()) {
    if (key == sheetKey) return name;
  }
  return {};
}

std::string ColumnWidthParentPath(const std::string& widthName) {
  return AppSettings::KeyPath("Display\\" + widthName);
}

int ColumnDragLimit(int clientWidth, int fixedWidth, bool restoring) {
  if (restoring) return kMaxWidth;
  // Example: client 500 with fixed 120 gives 380; client 100 with fixed 95 gives 5, raised to 10;
  // client 900 with fixed 0 gives 650.
  return std::clamp(clientWidth - fixedWidth, kMinWidth, kMaxWidth);
}

void ClampColumnWidths(GridModel& grid, const std::function<bool(int)>& resizable, bool restoring) {
  const int limit = ColumnDragLimit(grid.ClientWidth(), grid.FixedWidth(), restoring);
  for (int c = 0; c < grid.ColCount(); ++c) {
    if (!resizable(c)) continue;
    const int w = grid.ColWidth(c);
    if (w < kMinWidth)
      grid.SetColWidth(c, kMinWidth);
    else if (w > limit)
      grid.SetColWidth(c, limit);
  }
}

void RestoreColumnWidths(GridModel& grid, SettingsBackend& settings, const std::string& widthName,
                         const std::function<bool(int)>& resizable) {
  if (widthName.empty()) return;
  const std::string path = AppSettings::ColumnWidthKeyPath(widthName);
  bool restored = false;
  for (int c = 0; c < grid.ColCount(); ++c) {
    if (!resizable(c)) continue;
    const int w = AppSettings::ReadInteger(settings, path, std::to_string(c));
    // A negative read counts as no stored width and leaves the computed width in place.
    if (w >= 0) {
      grid.SetColWidth(c, w);
      restored = true;
    }
  }
  // Setting widths is a width change: the limits apply, with 650 as the
  // upper one while restoring.
  if (restored) ClampColumnWidths(grid, resizable, true);
}

double PrintWidthFactor(int fontPoints, int canvasPpi, int screenPpi, int percent) {
  // A screen ppi of zero or less falls back to 96. The divisor is kept at 1 or more, so a zoom
  // under 7 percent cannot divide by zero. Example: 10 points, 600 ppi canvas, 96 ppi screen and
  // 100 percent give divisor 16 and 10 x 6.25 x 0.1 = 6.25.
  if (screenPpi <= 0) screenPpi = 96;
  const int divisor = std::max(percent * 16 / 100, 1);
  return fontPoints * (static_cast<double>(canvasPpi) / screenPpi * 16 / divisor) * 0.1;
}

void RestoreColumnWidthsForPrint(GridModel& grid, SettingsBackend& settings, const std::string& widthName,
                                 const std::function<bool(int)>& resizable, double factor) {
  if (widthName.empty()) return;
  const std::string path = AppSettings::ColumnWidthKeyPath(widthName);
  for (int c = 0; c < grid.ColCount(); ++c) {
    if (!resizable(c)) continue;
    const int w = AppSettings::ReadInteger(settings, path, std::to_string(c));
    if (w < 0) continue;
    // Example: stored 80 with factor 6.25 gives 500; a 300-wide column stays 300 and a 600-wide
    // one becomes 500. No clamp follows this pass.
    const int scaled = static_cast<int>(std::lround(w * factor));
    grid.SetColWidth(c, std::min(grid.ColWidth(c), scaled));
  }
}

void SaveColumnWidths(const GridModel& grid, SettingsBackend& settings, const std::string& widthName,
                      const std::function<bool(int)>& resizable) {
  if (widthName.empty()) return;
  const std::string path = AppSettings::ColumnWidthKeyPath(widthName);
  for (int c = 0; c < grid.ColCount(); ++c) {
    if (resizable(c)) AppSettings::WriteInteger(settings, path, grid.ColWidth(c), std::to_string(c));
  }
}

// Deletes the key under every listed width name, whether or not widths were ever saved there.
void ResetAllColumnWidths(SettingsBackend& settings) {
  for (const auto& entry : ColumnWidthList()) {
    AppSettings::DeleteKey(settings, ColumnWidthParentPath(entry.second), "colwidth");
  }
}

std::vector<KeyUse> ColumnWidthKeys() { return {{kCellWidthRegList, ResourceFile::Main, 1}}; }

}  // namespace twk
