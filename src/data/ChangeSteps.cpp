#include "data/ChangeSteps.h"

#include <algorithm>
#include <cstdio>

#include "data/DocumentHooks.h"
#include "data/EepromImage.h"
#include "data/LabelHandler.h"
#include "sheet/CellAccess.h"
#include "sheet/CellActions.h"
#include "sheet/CellMarkup.h"
#include "sheet/Labels.h"
#include "sheet/Sheet.h"
#include "text/FillText.h"
#include "text/TextStore.h"

namespace twk {

namespace {

constexpr const char* kStepKey = "GI_AppInd_Step";
constexpr const char* kCaptionKey = "GI_AppInd_Edit_Undo";

// Lines of "GI_AppInd_Step".
enum StepLine : int {
  kColumnOfRow = 0,    // "%s %s": a record row's cell (column, row)
  kSettingColumn = 1,  // "%s (%s)": one of several values of a setting (row, column)
  kPasteRow = 2,       // one row, then several rows, for each row command
  kCarryUpRow = 4,
  kCarryDownRow = 6,
  kClearRow = 8,
  kDeleteRow = 10,
  kInsertRow = 12,
  kImport = 14,
  kCloneRead = 15,
  kByte = 16,
  kChange = 17,
  kStepLines = 18,
};

std::string StepLine(int line) { return MainText().GetLine(kStepKey, line); }

std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// What cell (col, row) of the sheet shows: through the document's handler
// when one is given, else through the sheet's own.
std::string ShownText(Sheet& sheet, int col, int row, DocumentHooks* hooks = nullptr) {
  CellDescriptor cell = sheet.CellAt(col, row);
  if (!cell.Bound()) return Trimmed(DisplayTextOf(cell));
  const LabelHandlerRef handler = hooks != nullptr ? LabelHandlerRef{&HandleLabel, hooks} : sheet.Handler();
  return Trimmed(CellActions(handler, false).InSheet(&sheet).Show(cell).Output());
}

bool RowHasSelectable(const Sheet& sheet, int row) {
  for (int c = 0; c < sheet.ColCount(); ++c)
    if (sheet.IsSelectable(c, row)) return true;
  return false;
}

// The cell's place in the sheet: the very descriptor, else the first
// selectable cell bound like it.
bool PlaceOf(Sheet& sheet, const CellDescriptor& cell, int& col, int& row) {
  if (!sheet.HasSlots()) return false;
  for (int r = 0; r < sheet.RowCount(); ++r)
    for (int c = 0; c < sheet.ColCount(); ++c)
      if (&sheet.CellAt(c, r) == &cell) {
        col = c;
        row = r;
        return true;
      }
  return sheet.FindSelectable(cell.category, cell.label, cell.index, col, row);
}

// The heading of a column: its text in the nearest row above without a
// cell to select (the header rows, and the heading rows between groups).
std::string ColumnHeading(Sheet& sheet, int col, int row, DocumentHooks& hooks) {
  for (int r = row - 1; r >= 0; --r)
    if (!RowHasSelectable(sheet, r)) return ShownText(sheet, col, r, &hooks);
  return {};
}

std::string RowName(Sheet& sheet, const CellDescriptor& cell, int index, DocumentHooks& hooks) {
  int col = 0, row = 0;
  if (sheet.FindSelectable(cell.category, cell.label, index, col, row)) {
    const std::string name = ShownText(sheet, 0, row, &hooks);
    if (!name.empty()) return name;
  }
  return std::to_string(index + 1);
}

std::string RowCommandName(int command, int firstLine, const CellAccessContext& ctx, const GivenRows& given,
                           DocumentHooks& hooks) {
  int low = ctx.cell->index, high = low;
  const bool applied = (ctx.selectionFlags & selection::kApplyRange) != 0;
  // Paste and insert say where the new rows went; the others, the rows
  // they were given.
  if ((command == CL_PMenu_Paste || command == CL_PMenu_Insert) && applied) {
    low = std::min(ctx.rangeLow, ctx.rangeHigh);
    high = std::max(ctx.rangeLow, ctx.rangeHigh);
  } else if (given.multi) {
    low = std::min(given.low, given.high);
    high = std::max(given.low, given.high);
  }
  const int count = high - low + 1;
  if (count > 1) return FillText(StepLine(firstLine + 1), {std::to_string(count)});
  if (ctx.ownerSheet == nullptr) return FillText(StepLine(firstLine), {std::to_string(low + 1)});
  return FillText(StepLine(firstLine), {RowName(*ctx.ownerSheet, *ctx.cell, low, hooks)});
}

}  // namespace

std::string CellStepName(const CellAccessContext& ctx, int command, const GivenRows& given,
                         DocumentHooks& hooks) {
  if (ctx.cell == nullptr) return StepLine(kChange);
  const CellDescriptor& cell = *ctx.cell;
  switch (command) {
    case CL_PMenu_Paste: return RowCommandName(command, kPasteRow, ctx, given, hooks);
    case CL_PMenu_CarryUp: return RowCommandName(command, kCarryUpRow, ctx, given, hooks);
    case CL_PMenu_CarryDown: return RowCommandName(command, kCarryDownRow, ctx, given, hooks);
    case CL_PMenu_Clear: return RowCommandName(command, kClearRow, ctx, given, hooks);
    case CL_PMenu_Delete: return RowCommandName(command, kDeleteRow, ctx, given, hooks);
    case CL_PMenu_Insert: return RowCommandName(command, kInsertRow, ctx, given, hooks);
    default: break;
  }
  if (cell.label >= CL_EeDebugWin_0 && cell.label <= CL_EeDebugWin_F) {
    char address[16];
    std::snprintf(address, sizeof address, "0x%03X", cell.index * 16 + (cell.label - CL_EeDebugWin_0));
    return FillText(StepLine(kByte), {address});
  }
  int col = 0, row = 0;
  if (ctx.ownerSheet == nullptr || !PlaceOf(*ctx.ownerSheet, cell, col, row)) return StepLine(kChange);
  Sheet& sheet = *ctx.ownerSheet;
  const std::string rowName = ShownText(sheet, 0, row, &hooks);
  const std::string column = ColumnHeading(sheet, col, row, hooks);
  if (sheet.CellAt(0, row).Bound()) {
    // A record row: the column and the row's number or name.
    if (column.empty()) return rowName;
    return FillText(StepLine(kColumnOfRow), {column, rowName});
  }
  // A setting: its caption, with the column when the row holds several.
  int values = 0;
  for (int c = 0; c < sheet.ColCount(); ++c)
    if (sheet.IsSelectable(c, row)) ++values;
  if (rowName.empty()) return column.empty() ? StepLine(kChange) : column;
  if (values <= 1 || column.empty()) return rowName;
  return FillText(StepLine(kSettingColumn), {rowName, column});
}

std::string ImportStepName(const std::string& path) {
  const auto slash = path.find_last_of("/\\");
  return FillText(StepLine(kImport), {slash == std::string::npos ? path : path.substr(slash + 1)});
}

std::string CloneReadStepName() { return StepLine(kCloneRead); }

std::string UndoCaption(bool redo, const std::string& stepName) {
  const int line = (redo ? 2 : 0) + (stepName.empty() ? 1 : 0);
  std::string name;
  for (char c : stepName) {
    name += c;
    if (c == '&') name += '&';
  }
  return FillText(MainText().GetLine(kCaptionKey, line), {name});
}

std::string WithoutAccessKey(const std::string& caption) {
  std::string plain;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&') {
      if (i + 1 < caption.size() && caption[i + 1] == '&') plain += '&', ++i;
      continue;
    }
    plain += caption[i];
  }
  return plain;
}

bool FirstChangedCell(Sheet& sheet, EepromImage& image, const EepromImage& other, int& col, int& row) {
  if (!sheet.HasSlots()) return false;
  auto shown = [&sheet] {
    std::vector<std::string> texts;
    for (int r = 0; r < sheet.RowCount(); ++r)
      for (int c = 0; c < sheet.ColCount(); ++c)
        texts.push_back(sheet.IsSelectable(c, r) && sheet.CellAt(c, r).Bound() ? ShownText(sheet, c, r)
                                                                               : std::string());
    return texts;
  };
  // Showing a cell may tidy its bytes: both images are put back whole.
  const EepromImage kept = image;
  const std::vector<std::string> now = shown();
  image.Assign(other);
  const std::vector<std::string> then = shown();
  image.Assign(kept);
  for (std::size_t i = 0; i < now.size(); ++i) {
    if (now[i] == then[i]) continue;
    col = static_cast<int>(i % static_cast<std::size_t>(sheet.ColCount()));
    row = static_cast<int>(i / static_cast<std::size_t>(sheet.ColCount()));
    return true;
  }
  return false;
}

std::vector<KeyUse> ChangeStepKeys() {
  return {{kStepKey, ResourceFile::Main, kStepLines}, {kCaptionKey, ResourceFile::Main, 4}};
}

}  // namespace twk
