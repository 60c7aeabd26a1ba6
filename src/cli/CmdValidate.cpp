// twk208-cli validate FILE: the editor's check list over a clone file. One
// line per failing check and reason (its sheet's title, ERROR or WARNING,
// the marked rows, why), then advice on MMSIs of group call or coast station
// form. Exit 30 when there is an error.
#include <cstdio>

#include "cli/Command.h"
#include "cli/SheetCli.h"
#include "data/ValidationReport.h"

namespace twk::cli {
namespace {

int RunValidate(const std::vector<std::string>& args) {
  int rc = 0;
  if (!CheckArguments("validate", args, 1, 1, &rc)) return rc;
  CliDocument doc;
  if (int status = OpenDocumentForCli(args[0], doc)) return status;
  rc = ReportValidation(doc.Image(), stdout, true);
  std::fflush(stdout);
  if (rc == 0) std::fprintf(stderr, "%s: no errors\n", args[0].c_str());
  return rc;
}

Register reg({"validate", "validate FILE", "run the editor's data checks over a clone file", RunValidate,
              "Runs the checks the editor runs after every edit (the marks in the cells and the\n"
              "tree) over FILE as the editor opens it. Prints one line per problem:\n"
              "  ERROR: SHEET: ROWS: WHY      an error; the editor and write refuse to clone it\n"
              "  WARNING: SHEET: ROWS: WHY    worth a look; cloning goes ahead\n"
              "then ADVICE lines on MMSIs of an unusual form. ROWS are the rows' first column\n"
              "as in the sheet and its CSV export.\n"
              "\n"
              "exit status: 0 no error (warnings and advice may be printed); 30 an error;\n"
              "21-29 the file cannot be used (20 + the file error).\n"});

}  // namespace
}  // namespace twk::cli
