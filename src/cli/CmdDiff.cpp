// twk208-cli diff A B: opens two clone files and lists every byte that
// differs, in ascending address order.
#include <cstdio>

#include "cli/CloneCli.h"
#include "cli/Command.h"
#include "data/MemoryMap.h"

namespace twk::cli {
namespace {

int RunDiff(const std::vector<std::string>& args) {
  int rc = 0;
  if (!CheckArguments("diff", args, 2, 2, &rc)) return rc;
  EepromImage a, b;
  if (int code = OpenForCli(args[0], a)) return kCloneFileExitBase + code;
  if (int code = OpenForCli(args[1], b)) return kCloneFileExitBase + code;
  int differences = 0;
  for (int address = mem::kClonedFirst; address <= mem::kClonedLast; ++address) {
    const int x = a.GetByte(address), y = b.GetByte(address);
    if (x == y) continue;
    std::printf("%04X : %02X -> %02X\n", static_cast<unsigned>(address), static_cast<unsigned>(x),
                static_cast<unsigned>(y));
    ++differences;
  }
  return differences ? 1 : 0;
}

Register reg({"diff", "diff A B", "list the bytes in which two clone files differ", RunDiff,
              "Reads both clone files as they are (without the normalizing the editor applies\n"
              "when it opens a file) and prints one line per differing byte of 0x000-0xFFF:\n"
              "\"ADDRESS : BYTE IN A -> BYTE IN B\", in hexadecimal, by address.\n"
              "\n"
              "exit status: 0 the same bytes; 1 they differ; 21-29 a file cannot be used\n"
              "(20 + the file error; the message names the file).\n"});

}  // namespace
}  // namespace twk::cli
