// twk208-cli: the headless tool. Dispatches to the registered commands and
// answers the help requests: the command list, and each command's own help.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/Platform.h"
#include "cli/Command.h"

namespace twk::cli {

std::vector<Command>& Commands() {
  static std::vector<Command> commands;
  return commands;
}

const Command* FindCommand(const std::string& name) {
  for (const Command& c : Commands())
    if (c.name == name) return &c;
  return nullptr;
}

int UsageError(const std::string& command, const std::string& what) {
  std::fprintf(stderr, "twk208-cli %s: %s\n", command.c_str(), what.c_str());
  if (const Command* c = FindCommand(command))
    std::fprintf(stderr, "usage: twk208-cli %s\n(twk208-cli %s --help says more)\n", c->usage.c_str(),
                 command.c_str());
  return kUsageExit;
}

bool CheckArguments(const std::string& command, const std::vector<std::string>& args, std::size_t min,
                    std::size_t max, int* exitStatus) {
  const Command* c = FindCommand(command);
  std::size_t plain = 0;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a.size() > 1 && a[0] == '-') {
      const bool listed = c != nullptr && c->usage.find(a) != std::string::npos;
      std::string what;
      if (!listed)
        what = "unknown option '" + a + "'";
      else if (i + 1 < args.size())
        what = "'" + a + "' is given more than once";
      else
        what = "'" + a + "' needs a value";
      *exitStatus = UsageError(command, what);
      return false;
    }
    ++plain;
  }
  if (plain < min || plain > max) {
    std::string what;
    if (plain < min)
      what = plain == 0 ? "arguments are missing" : "an argument is missing";
    else
      what = "too many arguments (from '" + args[args.size() - (plain - max)] + "' on)";
    *exitStatus = UsageError(command, what);
    return false;
  }
  return true;
}

}  // namespace twk::cli

namespace {

using twk::cli::Command;

void PrintHelp(FILE* out) {
  auto cmds = twk::cli::Commands();
  std::sort(cmds.begin(), cmds.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
  std::fprintf(out, "twk208-cli %s: the TW-K208 memory editor without a window\n\n", TWK208_VERSION);
  std::fprintf(out, "usage: twk208-cli COMMAND [ARGS]\n\ncommands:\n");
  for (const auto& c : cmds) {
    if (c.usage.size() <= 44)
      std::fprintf(out, "  %-44s  %s\n", c.usage.c_str(), c.summary.c_str());
    else
      std::fprintf(out, "  %s\n  %-44s  %s\n", c.usage.c_str(), "", c.summary.c_str());
  }
  std::fprintf(out,
               "\n"
               "twk208-cli help COMMAND (or COMMAND --help) explains a command.\n"
               "\n"
               "exit status:\n"
               "  0      success\n"
               "  1      diff: the files differ; import: cells were refused; lint: problems found;\n"
               "         make-initial: the channel plan data cannot be used\n"
               "  2-17   info, read, write: the cloning error of that number (2: the port cannot be used)\n"
               "  3      a resource the program needs is missing or broken\n"
               "  10     export, import: a sheet or CSV file that cannot be used\n"
               "  21-29  a clone file cannot be used: 20 + the file error (21 cannot be opened,\n"
               "         22 writing failed, 23 other model, 24 other version, 25 layout revision,\n"
               "         26 not a valid clone file, 27 incomplete, 28 data outside the memory, 29 newer)\n"
               "  30     the data has errors (validate; import saved it; write sent nothing)\n"
               "  31     write --verify: the radio holds other bytes than were sent\n"
               "  64     the command was used wrongly\n");
}

int PrintCommandHelp(const Command& c) {
  std::printf("usage: twk208-cli %s\n\n%s\n", c.usage.c_str(), c.summary.c_str());
  if (!c.help.empty()) std::printf("\n%s", c.help.c_str());
  if (!c.help.empty() && c.help.back() != '\n') std::printf("\n");
  return 0;
}

bool IsHelp(const char* a) { return !std::strcmp(a, "--help") || !std::strcmp(a, "-h"); }

}  // namespace

int main(int argc, char** argv) {
  // Bytes out as written, and the arguments in UTF-8 whatever the system's
  // code page is (both matter on Windows only).
  twk::SetUpConsole();
  std::vector<std::string> utf8 = twk::CommandLineArguments(argc, argv);
  std::vector<char*> args{argv[0]};
  for (std::string& a : utf8) args.push_back(a.data());
  args.push_back(nullptr);
  argc = static_cast<int>(args.size()) - 1;
  argv = args.data();
  if (argc < 2) {
    PrintHelp(stderr);
    return twk::cli::kUsageExit;
  }
  if (IsHelp(argv[1]) || !std::strcmp(argv[1], "help")) {
    if (argc == 2 || IsHelp(argv[1])) {
      PrintHelp(stdout);
      return 0;
    }
    if (const Command* c = twk::cli::FindCommand(argv[2])) return PrintCommandHelp(*c);
    std::fprintf(stderr, "twk208-cli: there is no command '%s' (twk208-cli --help lists them)\n", argv[2]);
    return twk::cli::kUsageExit;
  }
  if (!std::strcmp(argv[1], "--version")) {
    std::printf("twk208-cli %s\n", TWK208_VERSION);
    return 0;
  }
  const Command* c = twk::cli::FindCommand(argv[1]);
  if (c == nullptr) {
    std::fprintf(stderr, "twk208-cli: there is no command '%s' (twk208-cli --help lists them)\n", argv[1]);
    return twk::cli::kUsageExit;
  }
  for (int i = 2; i < argc; ++i)
    if (IsHelp(argv[i])) return PrintCommandHelp(*c);
  return c->run(std::vector<std::string>(argv + 2, argv + argc));
}
