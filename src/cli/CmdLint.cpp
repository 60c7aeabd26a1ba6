// twk208-cli lint [FOLDER]: checks the resources of a folder (default: the
// program's own folder). Prints every problem as FILE:LINE: message.
#include <cstdio>

#include "base/Fatal.h"
#include "cli/Command.h"
#include "lint/Lint.h"
#include "text/ResourceFolder.h"

namespace twk::cli {
namespace {

int RunLintCommand(const std::vector<std::string>& args) {
  int rc = 0;
  if (!CheckArguments("lint", args, 0, 1, &rc)) return rc;
  std::string folder = args.empty() ? ResourceFolder() : args[0];
  LintReport report = RunLint(folder);
  auto problems = report.Problems();
  for (const auto& p : problems) std::printf("%s\n", p.Text().c_str());
  if (!problems.empty()) {
    std::fprintf(stderr, "lint: %zu problem(s) in %s\n", problems.size(), folder.c_str());
    return 1;
  }
  std::printf("lint: %s: resources are clean\n", folder.c_str());
  return 0;
}

Register reg({"lint", "lint [FOLDER]", "check the OVL resources of FOLDER (default: the program's resources)",
              RunLintCommand,
              "Checks the resource files (TWK208.OVL, TWK208H.OVL) of FOLDER as the program\n"
              "reads them: every key the program asks for, every cell text, sheet, list, menu\n"
              "and the tree. Prints each problem as FILE:LINE: message.\n"
              "\n"
              "exit status: 0 clean; 1 problems found; 64 wrong usage.\n"});

}  // namespace
}  // namespace twk::cli
