// libFuzzer target for the CSV import through the label handlers. The first
// byte picks a sheet (every sheet import takes, maker sheets included); with
// its high bit clear the rest is data rows below the sheet's own exported
// header (so that the cells are reached), with it set the rest is the whole
// file as read from disk (the dialects, the header check). Every input is
// imported over the initial image with the save's template, and:
// - a row whose cells were all refused (nothing counted as changed) leaves
//   the image exactly as it was: each of the first rows is also imported on
//   its own, and the whole file too;
// - what was taken is what the save stores: a file taken whole, imported
//   again over the saved (normalized) image, changes nothing more;
// - no fatal stop, no sanitizer report.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "base/Csv.h"
#include "base/Fatal.h"
#include "data/EepromImage.h"
#include "data/Normalize.h"
#include "data/SheetCsv.h"
#include "file/CloneOpen.h"
#include "text/ResourceFolder.h"
#include "text/TextStore.h"

namespace {

using twk::fuzz::Check;

struct Env {
  twk::fuzz::ProgramResources resources;
  twk::EepromImage initial;  // the model's template, which is also the document
  // Every import works on `work`; the sheets are built over it once.
  twk::EepromImage work;
  std::unique_ptr<twk::HeadlessHooks> hooks;
  std::vector<std::unique_ptr<twk::HeadlessSheet>> sheets;
  std::vector<std::string> keys;
  std::vector<std::string> headers;  // each sheet's exported header rows
  std::vector<std::size_t> headerRows;

  Env() {
    Check(twk::LoadTemplateImage(twk::InitialFilePath(twk::ResourceFolder(), 0), initial, nullptr) == 0,
          "the initial file beside the program");
    work.Assign(initial);
    hooks = std::make_unique<twk::HeadlessHooks>(work);
    twk::HooksScope scope(*hooks);
    for (const twk::SheetEntry& s : twk::ProgramSheets()) {
      if (s.import == twk::SheetImport::No) continue;
      std::unique_ptr<twk::HeadlessSheet> h = twk::BuildHeadlessSheet(s.key);
      const std::vector<twk::CsvRow> rows = twk::ExportSheet(*h->sheet, *hooks);
      std::string header;
      for (int r = 0; r < twk::SheetHeaderRows(*h->sheet); ++r)
        header += twk::CsvFormatRow(rows[static_cast<std::size_t>(r)]);
      keys.push_back(s.key);
      headers.push_back(header);
      headerRows.push_back(static_cast<std::size_t>(twk::SheetHeaderRows(*h->sheet)));
      sheets.push_back(std::move(h));
    }
  }

  // Imports `csv` into sheet `i` over `image`.
  twk::CsvImportResult Import(std::size_t i, twk::EepromImage& image, const twk::CsvParseResult& csv) {
    work.Assign(image);
    const twk::CsvImportResult r = twk::ImportSheet(*sheets[i]->sheet, *hooks, csv, &initial);
    image.Assign(work);
    return r;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Env env;
  if (size == 0) return 0;
  const std::size_t sheet = (data[0] & 0x7F) % env.keys.size();
  const bool whole = (data[0] & 0x80) != 0;
  const std::string body(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::string text = whole ? body : env.headers[sheet] + body;
  const twk::CsvParseResult csv = twk::CsvRead(text);
  if (!csv.ok) return 0;

  // The whole file.
  twk::EepromImage image(env.initial);
  const twk::CsvImportResult all = env.Import(sheet, image, csv);
  if (!all.headerMatches) {
    Check(image.Equals(env.initial), "a header that does not match applies nothing");
    return 0;
  }
  if (all.changedCells == 0) Check(image.Equals(env.initial), "nothing counted as changed, nothing changed");

  // Each of the first rows alone: refusals leave the image as it was.
  const std::size_t first = env.headerRows[sheet];
  for (std::size_t i = first; i < csv.rows.size() && i < first + 4; ++i) {
    twk::CsvParseResult one = csv;
    one.rows.assign(csv.rows.begin(), csv.rows.begin() + static_cast<std::ptrdiff_t>(first));
    one.lines.assign(csv.lines.begin(), csv.lines.begin() + static_cast<std::ptrdiff_t>(first));
    one.rows.push_back(csv.rows[i]);
    one.lines.push_back(csv.lines[i]);
    twk::EepromImage row(env.initial);
    const twk::CsvImportResult r = env.Import(sheet, row, one);
    if (r.changedCells == 0) Check(row.Equals(env.initial), "a refused row leaves the image as it was");
  }

  // What was taken is what is saved: the same file, taken whole, over the
  // saved image takes nothing more.
  if (!all.refused.empty()) return 0;
  twk::EepromImage saved(image);
  twk::NormalizeImage(saved, env.initial, 0);
  const twk::EepromImage savedBefore(saved);
  const twk::CsvImportResult again = env.Import(sheet, saved, csv);
  Check(again.changedCells == 0, "a cell taken is stored as taken");
  Check(saved.Equals(savedBefore), "importing it again changes nothing");
  return 0;
}
