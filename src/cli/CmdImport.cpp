// twk208-cli import FILE [--sheet KEY] --csv IN [--out FILE2] [--partial]
// [--force] [--maker]: applies a CSV in the export's layout to one sheet of
// a clone file, every changed cell through the label handler as typing it
// would, and saves the result as the editor's Save does (atomically; to
// FILE2, else FILE). Refused cells are listed as "ROW,COLUMN: text given:
// reason"; with any refusal nothing is saved unless --partial is given.
// After saving, the editor's checks run over the result.
#include <cstdio>
#include <filesystem>

#include "base/Csv.h"
#include "cli/CloneCli.h"
#include "cli/CloneRun.h"
#include "cli/Command.h"
#include "cli/SheetCli.h"
#include "data/SheetCsv.h"
#include "text/TextStore.h"

namespace twk::cli {
namespace {

std::string Named(const SheetEntry& s) { return s.key + " (" + Latin1ToUtf8(s.title) + ")"; }

// The sheet whose header rows the CSV starts with, other than `skip`: the
// import's own header check on the header rows alone (which apply nothing).
const SheetEntry* SheetOfHeader(const CsvParseResult& csv, HeadlessHooks& hooks, const std::string& skip) {
  for (const SheetEntry& s : CliSheets()) {
    if (s.key == skip || s.import == SheetImport::No) continue;
    std::unique_ptr<HeadlessSheet> h = BuildHeadlessSheet(s.key);
    const int headerRows = CsvHeaderRows(*h->sheet);
    if (headerRows == 0 || static_cast<int>(csv.rows.size()) < headerRows) continue;
    CsvParseResult header = csv;
    header.rows.resize(static_cast<std::size_t>(headerRows));
    if (ImportSheet(*h->sheet, hooks, header).headerMatches) return &s;
  }
  return nullptr;
}

int RunImport(const std::vector<std::string>& argv) {
  std::vector<std::string> args = argv;
  std::string key, csvPath, outPath;
  const bool sheetGiven = TakeOption(args, "--sheet", &key);
  TakeOption(args, "--csv", &csvPath);
  const bool outGiven = TakeOption(args, "--out", &outPath);
  const bool partial = TakeFlag(args, "--partial");
  const bool force = TakeFlag(args, "--force");
  const bool maker = TakeFlag(args, "--maker");
  int rc = 0;
  if (!CheckArguments("import", args, 1, 1, &rc)) return rc;
  const std::string file = args[0];
  if (csvPath.empty())
    return UsageError("import", "name the CSV file with --csv IN (- reads standard input)");
  if (outGiven && (outPath.empty() || outPath == "-"))
    return UsageError("import", "--out names the clone file to save (standard output is for export only)");
  if (!outGiven) outPath = file;
  // Nothing is saved over the CSV being read.
  if (OutputIsAnInput("import", outPath, {csvPath})) return kUsageExit;

  CliDocument doc;
  if (int status = OpenDocumentForCli(file, doc)) return status;
  HeadlessHooks hooks(doc.Image());
  HooksScope scope(hooks);

  // The sheet: given, or the one whose export the file name is. A file
  // named after another sheet is that sheet's export (the plans' headers
  // are all alike): taken only with --force.
  const SheetEntry* byName = csvPath == "-" ? nullptr : SheetOfCsvName(csvPath);
  if (!sheetGiven) {
    if (!byName)
      return UsageError("import",
                        "name the sheet with --sheet KEY: '" +
                            std::filesystem::path(csvPath).filename().string() +
                            "' is not the name export gives a sheet (twk208-cli sheets lists them)");
    key = byName->key;
  }
  const SheetEntry* sheet = FindSheet(key);
  if (!sheet) return UnknownSheet("import", key);
  if (sheetGiven && byName && byName->key != key && !force) {
    std::fprintf(stderr,
                 "twk208-cli import: %s is the name export gives the sheet %s, not %s: its rows would "
                 "overwrite the wrong sheet. Check --sheet (or leave it out), or add --force to import "
                 "it into %s anyway.\n",
                 csvPath.c_str(), Named(*byName).c_str(), Named(*sheet).c_str(), key.c_str());
    return kCsvFileExit;
  }
  if (sheet->import == SheetImport::No) {
    std::fprintf(stderr,
                 "twk208-cli import: %s shows what the radio reports (twk208-cli info), not the "
                 "memory: it cannot be imported\n",
                 Named(*sheet).c_str());
    return kCsvFileExit;
  }
  if (sheet->import == SheetImport::MakerOnly && !maker) {
    std::fprintf(stderr,
                 "twk208-cli import: %s is a maker sheet (service adjustments and raw memory): "
                 "it imports only with --maker\n",
                 Named(*sheet).c_str());
    return kCsvFileExit;
  }

  std::string text;
  if (int status = ReadCsvForCli("import", csvPath, text)) return status;
  const CsvParseResult csv = CsvRead(text);
  if (!csv.ok) {
    std::fprintf(stderr, "twk208-cli import: %s: %s\n", csvPath.c_str(), csv.error.c_str());
    return kCsvFileExit;
  }

  std::unique_ptr<HeadlessSheet> h = BuildHeadlessSheet(key);
  const CsvImportResult result = ImportSheet(*h->sheet, hooks, csv, &doc.Template());
  if (!result.headerMatches) {
    std::fprintf(stderr, "twk208-cli import: %s: %s\n", csvPath.c_str(), result.headerProblem.c_str());
    if (const SheetEntry* other = SheetOfHeader(csv, hooks, key))
      std::fprintf(stderr, "It is the header of the sheet %s: import it with --sheet %s.\n",
                   Named(*other).c_str(), other->key.c_str());
    else
      std::fprintf(stderr,
                   "Export the sheet (twk208-cli export FILE --sheet %s), keep its header row, "
                   "and edit the rows below it.\n",
                   key.c_str());
    return kCsvFileExit;
  }
  for (const CsvRefusal& r : result.refused) std::fprintf(stderr, "%s\n", r.Text().c_str());
  const int refused = static_cast<int>(result.refused.size());
  if (refused > 0 && !partial) {
    std::fprintf(stderr,
                 "twk208-cli import: nothing saved: %d cell(s) refused (listed as ROW,COLUMN: text "
                 "given: reason). Correct them, or add --partial to save the %d cell(s) taken.\n",
                 refused, result.changedCells);
    return kImportRefusedExit;
  }
  if (int status = SaveForCli(outPath, doc.document)) return status;
  std::fprintf(stderr, "%s: %d cell(s) changed%s\n", csvPath.c_str(), result.changedCells,
               refused ? (", " + std::to_string(refused) + " refused and left as they were").c_str() : "");
  PrintNormalizingNote(doc, stderr);
  std::fprintf(stderr, "saved %s\n", outPath.c_str());
  // The editor's checks over what was saved.
  if (ReportValidation(doc.Image(), stderr, false) != 0) {
    std::fprintf(stderr,
                 "twk208-cli import: %s was saved, but its data has the errors above: write refuses "
                 "it until they are corrected (twk208-cli validate %s lists them again)\n",
                 outPath.c_str(), outPath.c_str());
    return kValidationErrorExit;
  }
  return refused ? kImportRefusedExit : 0;
}

Register reg({"import", "import FILE [--sheet KEY] --csv IN|- [--out FILE2] [--partial] [--force] [--maker]",
              "apply a CSV of one sheet to a clone file as typing would", RunImport,
              "Applies a CSV file in export's layout to one sheet of FILE, every changed cell as\n"
              "typing it in the editor would, and saves FILE (or FILE2) as the editor saves.\n"
              "  --sheet KEY  the sheet (twk208-cli sheets lists them); left out, the sheet\n"
              "               whose export file name IN has, e.g. \"INT channels.csv\"\n"
              "  --csv IN     the CSV file; - reads standard input\n"
              "  --out FILE2  save there and leave FILE as it is (never the CSV itself)\n"
              "  --partial    save the cells taken even when others were refused\n"
              "  --force      import a file named after another sheet into --sheet KEY\n"
              "  --maker      allow the maker sheets (service adjustments, raw memory)\n"
              "\n"
              "The CSV may be separated by commas, semicolons or tabs (a first line \"sep=;\"\n"
              "names the separator), in UTF-8 with or without a byte-order mark. Rows are\n"
              "matched by their first column. A cell is taken only when it then shows exactly\n"
              "the text given (names keep their letters and spaces as given) or the same value\n"
              "(156.8 for 156.80000, a list entry in any letter case), also after the save's\n"
              "normalizing. Every other cell is refused and listed as\n"
              "  ROW,COLUMN: text given: reason      e.g. would be stored as \"FiSh\"\n"
              "and then nothing is saved unless --partial is given. After saving, the\n"
              "editor's checks run over the file and their ERROR/WARNING lines are printed.\n"
              "\n"
              "exit status: 0 saved; 1 cells refused (saved only with --partial); 10 a sheet\n"
              "or CSV file that cannot be used; 21-29 FILE cannot be used, or saving failed\n"
              "(20 + the file error); 30 saved, but the data has errors; 64 wrong usage.\n"});

}  // namespace
}  // namespace twk::cli
