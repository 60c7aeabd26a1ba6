// Sub-commands of twk208-cli. Each lives in its own Cmd*.cpp and registers
// itself with a static Register object, so commands never share a file.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace twk::cli {

struct Command {
  std::string name;
  std::string usage;    // e.g. "check FILE"
  std::string summary;  // one line for the help text
  // Arguments after the command name; returns the process exit status.
  std::function<int(const std::vector<std::string>& args)> run;
  // The command's own help after its usage line: what it does, its options
  // and its exit statuses (`twk208-cli CMD --help`, `twk208-cli help CMD`).
  std::string help = {};
};

std::vector<Command>& Commands();
const Command* FindCommand(const std::string& name);

// Prints "twk208-cli CMD: WHAT", the command's usage line and where its help
// is to stderr; returns kUsageExit.
int UsageError(const std::string& command, const std::string& what);

// After a command has taken its known options out of `args`: an argument
// that still begins with "-" is a mistake and is named (an option of the
// usage line given without its value or twice, or an unknown option), and
// the number of the other arguments must lie in min..max. On a mistake the
// message is printed (UsageError), *exitStatus is set and false returned.
bool CheckArguments(const std::string& command, const std::vector<std::string>& args, std::size_t min,
                    std::size_t max, int* exitStatus);

struct Register {
  explicit Register(Command c) { Commands().push_back(std::move(c)); }
};

// Exit statuses, as `twk208-cli --help` and the README list them.
// Exit status for wrong usage of a command.
// 64 as in sysexits.h: apart from every clone result code (2 is "the port
// could not be opened"), from 20 + a file code and from 30.
constexpr int kUsageExit = 64;

// write --verify: the memory read back differs from what was sent.
constexpr int kVerifyFailedExit = 31;

}  // namespace twk::cli
