// twk208-cli read --port PORT [--speed high|standard] --out FILE [--no-backup]:
// Clone Read into a clone file (and the automatic backup).
#include <cstdio>

#include "base/AtomicFile.h"
#include "cli/CloneCli.h"
#include "cli/CloneRun.h"
#include "cli/Command.h"
#include "file/CloneFile.h"
#include "file/CloneOpen.h"

namespace twk::cli {
namespace {

int RunRead(const std::vector<std::string>& argv) {
  std::vector<std::string> args = argv;
  CloneJob job;
  std::string outPath;
  job.backup = !TakeFlag(args, "--no-backup");
  const bool portGiven = TakePortOption(args, &job.portArg);
  if (!TakeSpeedOption(args, &job.speed)) return kUsageExit;  // a bad speed, named already
  const bool outGiven = TakeOption(args, "--out", &outPath);
  int rc = 0;
  if (!CheckArguments("read", args, 0, 0, &rc)) return rc;
  if (!portGiven)
    return job.portArg.empty() ? UsageError("read", "name the port with --port PORT (1-256 or a device path)")
                               : kUsageExit;  // a bad port, named already
  if (!outGiven || outPath.empty()) return UsageError("read", "name the clone file to save with --out FILE");
  if (outPath == "-")
    return UsageError("read", "--out names the clone file to save (standard output is for export only)");
  UseProgramResources();
  Document document(EepromImage::kModelSize);
  if (int status = LoadTemplateForCli(document.Template())) return status;
  // The whole radio is read only when the file can be saved afterwards.
  if (const std::string problem = SaveTargetProblem(outPath); !problem.empty()) {
    std::fprintf(stderr, "twk208-cli read: %s: %s; nothing was read from the radio\n", outPath.c_str(),
                 problem.c_str());
    return kCloneFileExitBase + kCloneFileOpen;
  }
  job.mode = CloneMode::Read;
  const CloneOutcome out = RunClone(job);
  if (out.code != CloneCode::Ok) return CloneExitStatus(out.code);
  // As the editor takes a read image: the program's model index (0), so
  // the radio's own DSC ID and display bits are kept whatever the image's
  // model index byte says.
  document.AdoptReadImage(out.image);
  if (int status = SaveForCli(outPath, document)) return status;
  std::fprintf(stderr, "Read %d bytes from the radio into %s\n", EepromImage::kClonedSize, outPath.c_str());
  return 0;
}

Register reg({"read", "read --port PORT [--speed high|standard] --out FILE [--no-backup]",
              "Clone Read: the radio's memory into a clone file", RunRead,
              "Reads the memory of the radio on PORT (Clone Read, as in the editor) and saves it\n"
              "as the clone file FILE, replacing it safely when it exists. FILE is checked\n"
              "before the transfer starts. PORT is a number 1-256 (1-4 /dev/ttyS0-3, 5-132\n"
              "/dev/ttyUSB0-127, 133-256 /dev/ttyACM0-123) or a device path.\n"
              "  --speed high|standard  the high-speed preset (falls back to the standard speed\n"
              "                         when the radio does not take it), or the standard speed\n"
              "  --no-backup            no copy of what was read in the backup folder\n"
              "A failed transfer prints the editor's message and the path of its serial trace.\n"
              "\n"
              "exit status: 0 read and saved; 2-17 the cloning error of that number (2: the port\n"
              "cannot be used, for example because another program is using it); 21-29 FILE\n"
              "cannot be saved (20 + the file error); 64 wrong usage.\n"});

}  // namespace
}  // namespace twk::cli
