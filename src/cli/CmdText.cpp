// twk208-cli text [--folder DIR] [--help-resource] KEY [LINE]: prints line
// LINE of section KEY, or the whole section text, read through the text
// store exactly as the editor reads it. A missing key is the editor's fatal
// stop: the text on stderr and exit status 3.
#include <cstdio>
#include <cstdlib>

#include "base/Fatal.h"
#include "cli/Command.h"
#include "text/ResourceFolder.h"
#include "text/TextStore.h"

namespace twk::cli {
namespace {

constexpr const char* kUsage = "text [--folder DIR] [--help-resource] KEY [LINE]";

int RunTextCommand(const std::vector<std::string>& args) {
  std::string folder = ResourceFolder();
  bool help = false;
  std::vector<std::string> rest;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--folder") {
      if (++i == args.size()) return UsageError("text", "'--folder' needs a value");
      folder = args[i];
      if (!folder.empty() && folder.back() != '/') folder += '/';
    } else if (args[i] == "--help-resource") {
      help = true;
    } else if (args[i].size() > 1 && args[i][0] == '-') {
      return UsageError("text", "unknown option '" + args[i] + "'");
    } else {
      rest.push_back(args[i]);
    }
  }
  if (rest.empty()) return UsageError("text", "name the resource key");
  if (rest.size() > 2) return UsageError("text", "too many arguments (from '" + rest[2] + "' on)");
  int line = -1;
  if (rest.size() == 2) {
    char* end = nullptr;
    long n = std::strtol(rest[1].c_str(), &end, 10);
    if (rest[1].empty() || *end || n < 0 || n > 1000000)
      return UsageError("text", "LINE is a line number from 0, not '" + rest[1] + "'");
    line = static_cast<int>(n);
  }
  TextStore store;
  store.SetFile(help ? HelpResourceName(folder, kShortCode) : MainResourceName(folder, kShortCode));
  std::string text = line < 0 ? store.GetSectionText(rest[0]) : store.GetLine(rest[0], line);
  std::printf("%s\n", text.c_str());
  return 0;
}

Register reg({"text", kUsage, "print a line or the whole text of a resource section", RunTextCommand,
              "Prints line LINE (from 0) of the resource section KEY, or the whole section, read\n"
              "exactly as the editor reads it (for those who edit the resources).\n"
              "  --folder DIR      the resources of DIR instead of the program's own\n"
              "  --help-resource   the help resource (TWK208H.OVL) instead of the main one\n"
              "\n"
              "exit status: 0 printed; 3 the key is missing (the editor would stop there);\n"
              "64 wrong usage.\n"});

}  // namespace
}  // namespace twk::cli
