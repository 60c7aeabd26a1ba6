// twk208-cli sheets: the sheet keys for export and import, with their
// titles, the file name export gives each, and whether import takes it.
#include <cstdio>

#include "base/Csv.h"
#include "cli/CloneCli.h"
#include "cli/Command.h"
#include "cli/SheetCli.h"

namespace twk::cli {
namespace {

int RunSheets(const std::vector<std::string>& args) {
  int rc = 0;
  if (!CheckArguments("sheets", args, 0, 0, &rc)) return rc;
  // The sheets are built over the model's template, as over any document.
  EepromImage tmpl;
  if (int status = LoadTemplateForCli(tmpl)) return status;
  HeadlessHooks hooks(tmpl);
  HooksScope scope(hooks);
  std::printf("%-22s %-36s %s\n", "KEY", "TITLE (export's file: TITLE.csv)", "IMPORT");
  for (const SheetEntry& s : CliSheets()) {
    const char* import = s.import == SheetImport::Yes         ? "yes"
                         : s.import == SheetImport::MakerOnly ? "with --maker"
                                                              : "no (what the radio reports)";
    std::printf("%-22s %-36s %s\n", s.key.c_str(), Latin1ToUtf8(s.title).c_str(), import);
  }
  return 0;
}

Register reg({"sheets", "sheets", "list the sheet keys for export and import", RunSheets,
              "Lists every sheet: its key (for --sheet), its title (export names its file\n"
              "TITLE.csv, and import finds the sheet from that name) and whether import takes\n"
              "it: yes; with --maker (the service adjustments and the raw memory); or no.\n"
              "The USA, CANADA and weather sheets are exported only when the file has those\n"
              "plans switched on.\n"
              "\n"
              "exit status: 0.\n"});

}  // namespace
}  // namespace twk::cli
