// twk208-cli read --port PORT [--speed high|standard] --out FILE [--no-backup]:
// Clone Read into a clone file (and the automatic backup).
#include <cstdio>

#include "app/Dialogs.h"
#include "app/Fatal.h"
#include "cli/CloneCli.h"
#include "cli/CloneRun.h"
#include "cli/Command.h"
#include "file/CloneOpen.h"

namespace twk::cli {
namespace {

int RunRead(const std::vector<std::string>& argv) {
  std::vector<std::string> args = argv;
  CloneJob job;
  std::string outPath;
  job.backup = !TakeFlag(args, "--no-backup");
  if (!TakePortOption(args, &job.portArg) || !TakeSpeedOption(args, &job.speed) ||
      !TakeOption(args, "--out", &outPath) || !args.empty()) {
    std::fprintf(stderr,
                 "usage: twk208-cli read --port PORT [--speed high|standard] --out FILE [--no-backup]\n");
    return kUsageExit;
  }
  UseProgramResources();
  EepromImage tmpl;
  if (int rc = LoadTemplateForCli(tmpl)) return rc;
  job.mode = cmcCloneMode::Read;
  const CloneOutcome out = RunClone(job);
  if (out.code != 0) return out.code;
  cmcCloneResult result;
  result.image.Assign(out.image);
  EepromImage document(EepromImage::kModelSize);
  ApplyReadResult(result, document, tmpl);
  StderrDialogs dialogs;
  if (int code = SaveCloneDocument(outPath, document, tmpl, &dialogs))
    return kCloneFileExitBase + code;
  std::fprintf(stderr, "Read %d bytes from the radio into %s\n", EepromImage::kClonedSize,
               outPath.c_str());
  return 0;
}

Register reg({"read", "read --port PORT [--speed high|standard] --out FILE [--no-backup]",
              "Clone Read: the radio's memory into a clone file, and a backup of it in the "
              "backup folder unless --no-backup (exit: result code)",
              RunRead});

}  // namespace
}  // namespace twk::cli
