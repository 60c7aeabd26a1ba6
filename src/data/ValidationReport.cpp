#include "data/ValidationReport.h"

#include <algorithm>

#include "base/Csv.h"
#include "data/LabelHandler.h"
#include "data/MarineAdvice.h"
#include "data/MemoryMap.h"
#include "data/SheetCsv.h"
#include "data/Validation.h"
#include "sheet/CellAccess.h"
#include "sheet/Labels.h"

namespace twk {

namespace {

constexpr std::size_t kMaxRowsListed = 12;

// What a row is called in a line: its first column, or for a row without
// one (a plan's user channel slot whose short name is blank) what it is.
std::string RowLabel(Sheet& sheet, HeadlessHooks& hooks, int r) {
  const std::string shown = ShownText(sheet, hooks, 0, r);
  if (!shown.empty()) return shown;
  for (int c = 0; c < sheet.ColCount(); ++c) {
    const CellDescriptor& cell = sheet.CellAt(c, r);
    const int category = cell.category;
    if ((category == CT_IntCh || category == CT_UsaCh || category == CT_CanCh) && cell.Bound() &&
        cell.index >= mem::kFirstFreeSlot)
      return "user channel " + std::to_string(cell.index - mem::kFirstFreeSlot + 1) + " (no short name)";
  }
  return "#" + std::to_string(r - SheetHeaderRows(sheet) + 1) + " (no name)";
}

struct MarkedRow {
  std::string label;
  std::string reason;
};

// The rows holding a cell with `mark`, with the reason of the first such
// cell of each row.
std::vector<MarkedRow> MarkedRows(Sheet& sheet, HeadlessHooks& hooks, std::uint8_t mark) {
  std::vector<MarkedRow> rows;
  for (int r = SheetHeaderRows(sheet); r < sheet.RowCount(); ++r) {
    for (int c = 0; c < sheet.ColCount(); ++c) {
      CellDescriptor& cell = sheet.CellAt(c, r);
      if (!cell.Bound()) continue;
      if (MarksOf(cell.category, cell.label, cell.index, &hooks) & mark) {
        rows.push_back(
            {RowLabel(sheet, hooks, r), MarkReason(cell.category, cell.label, cell.index, &hooks)});
        break;
      }
    }
  }
  return rows;
}

// Lines of one sheet and severity: the rows grouped by reason, in the order
// the reasons first appear.
void AddLines(ValidationReport& report, const std::string& key, const std::string& title, bool error,
              const std::vector<MarkedRow>& rows) {
  std::vector<ValidationLine> lines;
  for (const MarkedRow& row : rows) {
    auto it = std::find_if(lines.begin(), lines.end(),
                           [&](const ValidationLine& l) { return l.reason == row.reason; });
    if (it == lines.end()) {
      lines.push_back({key, title, error, {}, row.reason});
      it = lines.end() - 1;
    }
    it->rows.push_back(row.label);
  }
  if (lines.empty()) lines.push_back({key, title, error, {}, {}});
  for (ValidationLine& l : lines) report.failures.push_back(std::move(l));
}

std::string RowList(const std::vector<std::string>& rows) {
  // Numbered rows ("16", "0A") are called rows; items by their name.
  const bool numbered = !rows.empty() && !rows[0].empty() && rows[0][0] >= '0' && rows[0][0] <= '9';
  std::string s = numbered ? (rows.size() == 1 ? "row " : "rows ") : "";
  for (std::size_t i = 0; i < rows.size() && i < kMaxRowsListed; ++i)
    s += (i ? ", " : "") + Latin1ToUtf8(rows[i]);
  if (rows.size() > kMaxRowsListed) s += ", ...";
  return s;
}

}  // namespace

std::string ValidationLine::Text() const {
  std::string s = std::string(error ? "ERROR" : "WARNING") + ": " + Latin1ToUtf8(title);
  if (!rows.empty()) s += ": " + RowList(rows);
  if (!reason.empty()) s += ": " + Latin1ToUtf8(reason);
  return s;
}

ValidationReport ValidateImage(const EepromImage& original) {
  EepromImage image(original);
  HeadlessHooks hooks(image);
  HooksScope scope(hooks);
  ValidationReport report;
  const std::vector<std::string> shown = TreeSheetKeys(image, false);

  for (const CheckResult& r : EvaluateCheckList(&hooks)) {
    if (!(r.marks & (cellstate::kError | cellstate::kWarning))) continue;
    if (std::find(shown.begin(), shown.end(), r.address) == shown.end()) continue;
    const bool error = (r.marks & cellstate::kError) != 0;
    std::unique_ptr<HeadlessSheet> h = BuildHeadlessSheet(r.address);
    const std::string title = SheetTitle(*h->sheet);
    if (error) AddLines(report, r.address, title, true, MarkedRows(*h->sheet, hooks, cellstate::kError));
    if (r.marks & cellstate::kWarning)
      AddLines(report, r.address, title, false, MarkedRows(*h->sheet, hooks, cellstate::kWarning));
    (error ? report.errors : report.warnings) += 1;
  }

  // Advice by the marine rules, after the check list's lines: it never
  // counts as an error or a warning.
  report.advice = MarineAdviceLines(image);
  return report;
}

}  // namespace twk
