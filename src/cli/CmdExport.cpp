// twk208-cli export FILE [--sheet KEY]... [--out DIR|FILE.csv|-]: the sheets
// of a clone file as CSV files, one per sheet, named after the sheet's
// title, each holding the header rows and every row as the editor's grid
// shows it.
#include <cstdio>
#include <filesystem>

#include "base/AtomicFile.h"
#include "base/Csv.h"
#include "base/Platform.h"
#include "cli/CloneCli.h"
#include "cli/CloneRun.h"
#include "cli/Command.h"
#include "cli/SheetCli.h"
#include "data/SheetCsv.h"
#include "text/TextStore.h"

namespace twk::cli {
namespace {

namespace fs = std::filesystem;

bool EndsWithCsv(const std::string& path) {
  return path.size() > 4 &&
         (path.compare(path.size() - 4, 4, ".csv") == 0 || path.compare(path.size() - 4, 4, ".CSV") == 0);
}

int RunExport(const std::vector<std::string>& argv) {
  std::vector<std::string> args = argv;
  std::vector<std::string> keys;
  for (std::string key; TakeOption(args, "--sheet", &key);) keys.push_back(key);
  std::string out = ".";
  const bool outGiven = TakeOption(args, "--out", &out);
  int rc = 0;
  if (!CheckArguments("export", args, 1, 1, &rc)) return rc;
  const std::string file = args[0];
  if (outGiven && out.empty())
    return UsageError("export", "--out needs a folder, a file name ending in .csv or -");

  CliDocument doc;
  if (int status = OpenDocumentForCli(file, doc)) return status;
  HeadlessHooks hooks(doc.Image());
  HooksScope scope(hooks);
  if (keys.empty()) keys = TreeSheetKeys(doc.Image(), false);
  for (const std::string& key : keys)
    if (!FindSheet(key)) return UnknownSheet("export", key);

  // Where each sheet goes: standard output, one named file, or a folder.
  const bool toStdout = out == "-";
  const bool toFile = !toStdout && EndsWithCsv(out) && !fs::is_directory(PathFromUtf8(out));
  if ((toStdout || toFile) && keys.size() != 1)
    return UsageError("export", "--out " + out + " takes a single sheet: name it with --sheet KEY");
  std::vector<fs::path> paths;
  for (const std::string& key : keys) {
    const std::string title = Latin1ToUtf8(FindSheet(key)->title);
    paths.push_back(toFile ? PathFromUtf8(out) : PathFromUtf8(out) / PathFromUtf8(CsvFileNameFor(title)));
  }
  // Nothing is written over the clone file being read.
  if (!toStdout)
    for (const fs::path& p : paths)
      if (OutputIsAnInput("export", Utf8FromPath(p), {file})) return kUsageExit;
  if (!toStdout && !toFile) {
    std::error_code ec;
    if (fs::exists(PathFromUtf8(out), ec) && !fs::is_directory(PathFromUtf8(out), ec)) {
      std::fprintf(stderr,
                   "twk208-cli export: %s is a file, not a folder (to write one sheet to a file, give "
                   "--sheet KEY and a name ending in .csv)\n",
                   out.c_str());
      return kCsvFileExit;
    }
    fs::create_directories(PathFromUtf8(out), ec);
    if (ec) {
      std::fprintf(stderr, "twk208-cli export: the folder %s cannot be made (%s)\n", out.c_str(),
                   ec.message().c_str());
      return kCsvFileExit;
    }
  }

  for (std::size_t i = 0; i < keys.size(); ++i) {
    std::unique_ptr<HeadlessSheet> h = BuildHeadlessSheet(keys[i]);
    const std::string text = CsvFormat(ExportSheet(*h->sheet, hooks));
    if (toStdout) {
      std::fwrite(text.data(), 1, text.size(), stdout);
      continue;
    }
    std::string problem;
    if (WriteFileAtomically(Utf8FromPath(paths[i]), text, {}, &problem) != AtomicWriteResult::Ok) {
      std::fprintf(stderr, "twk208-cli export: %s: %s\n", Utf8FromPath(paths[i]).c_str(), problem.c_str());
      return kCsvFileExit;
    }
    std::fprintf(stderr, "%s: %s\n", keys[i].c_str(), Utf8FromPath(paths[i]).c_str());
  }
  return 0;
}

Register reg({"export", "export FILE [--sheet KEY]... [--out DIR|FILE.csv|-]",
              "the sheets of a clone file as CSV files for a spreadsheet", RunExport,
              "Writes sheets of FILE as CSV files (UTF-8, comma-separated, CR LF), with the\n"
              "header rows and every row as the editor shows them. Without --sheet: every\n"
              "sheet of the editor's tree (twk208-cli sheets lists the keys).\n"
              "  --sheet KEY     this sheet only (may be given several times)\n"
              "  --out DIR       the folder for the files, made when missing (default: the\n"
              "                  current folder); each file is named after its sheet's title,\n"
              "                  e.g. \"INT channels.csv\"\n"
              "  --out NAME.csv  with one --sheet: that file\n"
              "  --out -         with one --sheet: standard output\n"
              "A file that exists is replaced; the clone file itself is never overwritten.\n"
              "\n"
              "exit status: 0 written; 10 a sheet or an output that cannot be used;\n"
              "21-29 FILE cannot be used (20 + the file error); 64 wrong usage.\n"});

}  // namespace
}  // namespace twk::cli
