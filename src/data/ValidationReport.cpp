#include "data/ValidationReport.h"

#include <algorithm>

#include "data/LabelHandler.h"
#include "data/Labels.h"
#include "data/MarineAdvice.h"
#include "data/SheetCsv.h"
#include "data/Validation.h"
#include "file/Csv.h"
#include "sheet/CellAccess.h"

namespace twk {

namespace {

constexpr std::size_t kMaxRowsListed = 12;

// The first-column texts of the rows holding a cell with `mark`.
std::vector<std::string> MarkedRows(Sheet& sheet, HeadlessHooks& hooks, std::uint8_t mark) {
  std::vector<std::string> rows;
  for (int r = SheetHeaderRows(sheet); r < sheet.RowCount(); ++r) {
    for (int c = 0; c < sheet.ColCount(); ++c) {
      CellDescriptor& cell = sheet.CellAt(c, r);
      if (!cell.Bound()) continue;
      CellAccessContext ctx;
      ctx.cell = &cell;
      HandleLabel(&hooks, ctx, kModeDisplay);
      if (ctx.state & mark) {
        rows.push_back(ShownText(sheet, hooks, 0, r));
        break;
      }
    }
  }
  return rows;
}

}  // namespace

namespace {

std::string RowList(const std::vector<std::string>& rows) {
  std::string s = rows.size() == 1 ? "row " : "rows ";
  for (std::size_t i = 0; i < rows.size() && i < kMaxRowsListed; ++i)
    s += (i ? ", " : "") + Latin1ToUtf8(rows[i]);
  if (rows.size() > kMaxRowsListed) s += ", ...";
  return s;
}

}  // namespace

std::string ValidationLine::Text() const {
  std::string s = std::string(error ? "ERROR" : "WARNING") + ": " + Latin1ToUtf8(title);
  if (!rows.empty()) s += ": " + RowList(rows);
  if (!warningRows.empty()) s += " (warning: " + RowList(warningRows) + ")";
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
    ValidationLine line;
    line.sheetKey = r.address;
    line.error = (r.marks & cellstate::kError) != 0;
    std::unique_ptr<HeadlessSheet> h = BuildHeadlessSheet(r.address);
    line.title = SheetTitle(*h->sheet);
    line.rows = MarkedRows(*h->sheet, hooks, line.error ? cellstate::kError : cellstate::kWarning);
    if (line.error && (r.marks & cellstate::kWarning))
      line.warningRows = MarkedRows(*h->sheet, hooks, cellstate::kWarning);
    (line.error ? report.errors : report.warnings) += 1;
    report.failures.push_back(std::move(line));
  }

  // Advice by the marine rules, after the check list's lines: it never
  // counts as an error or a warning.
  report.advice = MarineAdviceLines(image);
  return report;
}

}  // namespace twk
