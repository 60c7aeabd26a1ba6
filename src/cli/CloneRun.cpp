#include "cli/CloneRun.h"

#include <algorithm>
#include <cstdio>

#include "base/LoopTimerService.h"
#include "base/Platform.h"
#include "cli/CloneCli.h"
#include "clone/CloneBackups.h"
#include "text/FillText.h"
#include "text/TextStore.h"

namespace twk::cli {
namespace {

void DrawProgress(const cmcCloneControl& control, const char* what) {
  const int cells = std::min(control.ProgressCells(), 32);
  char bar[33];
  for (int i = 0; i < 32; ++i) bar[i] = i < cells ? '#' : '.';
  bar[32] = 0;
  std::fprintf(stderr, "\r%s [%s] %4d/%d bytes", what, bar, control.DataBytes(), control.ExpectedDataBytes());
  std::fflush(stderr);
}

// The automatic backup, reported on stderr; a failed one is a warning only:
// the transfer itself is not affected.
void Backup(const EepromImage& image, BackupKind kind, const CloneInfo& info, CloneOutcome& out) {
  const BackupResult b = SaveCloneBackup(image, kind, info);
  if (b.code == 0) {
    out.backupPath = b.path;
    std::fprintf(stderr, "%s\n",
                 FillText(MainText().GetFirstLine("GI_AppMess_Backup_Saved"), {b.path}).c_str());
  } else {
    std::fprintf(stderr, "twk208-cli: warning: %s\n",
                 FillText(MainText().GetSectionText("GI_AppMess_Backup_Failed"),
                          {b.path.empty() ? std::string("(no folder: HOME is not set)") : b.path})
                     .c_str());
  }
}

}  // namespace

bool TakeOption(std::vector<std::string>& args, const std::string& name, std::string* value) {
  auto it = std::find(args.begin(), args.end(), name);
  if (it == args.end() || it + 1 == args.end()) return false;
  *value = *(it + 1);
  args.erase(it, it + 2);
  return true;
}

bool TakeFlag(std::vector<std::string>& args, const std::string& name) {
  auto it = std::find(args.begin(), args.end(), name);
  if (it == args.end()) return false;
  args.erase(it);
  return true;
}

bool TakeSpeedOption(std::vector<std::string>& args, CloneSpeed* speed) {
  *speed = CloneSpeed::Standard;
  std::string value;
  if (!TakeOption(args, "--speed", &value)) return true;
  if (value == "high") {
    *speed = CloneSpeed::High;
  } else if (value != "standard") {
    std::fprintf(stderr, "twk208-cli: --speed takes high or standard, not '%s'\n", value.c_str());
    return false;
  }
  return true;
}

bool TakePortOption(std::vector<std::string>& args, std::string* port) {
  if (!TakeOption(args, "--port", port)) return false;
  int n;
  std::string path;
  if (!ParsePortArgument(*port, &n, &path)) {
    std::fprintf(stderr, "twk208-cli: --port takes a port number 1-256 or a device path, not '%s'\n",
                 port->c_str());
    return false;
  }
  return true;
}

CloneOutcome RunClone(const CloneJob& job) {
  UseProgramResources();
  CloneOutcome out;
  int comPort = 0;
  std::string device;
  ParsePortArgument(job.portArg, &comPort, &device);

  LoopTimerService loop;
  cmcCloneControl control(loop);
  control.SetPort(comPort ? comPort : 1, device);
  control.SetSpeed(job.speed);
  control.SetTextStore(&MainText());
  control.SetIdentificationHandler([&](cmcCloneResult& r) { CheckIdentity(r, out.info); });
  control.SetReadHandler([](cmcCloneResult& r) { CheckImage(r); });
  const bool tty = IsTerminal(stderr);
  const char* what = job.mode == CloneMode::Write ? "Writing" : "Reading";
  bool barShown = false;
  control.SetProgressHooks(
      [&] {
        if (tty) DrawProgress(control, what), barShown = true;
      },
      [&] {
        if (tty) {
          DrawProgress(control, what);
          std::fputc('\n', stderr);
          barShown = false;
        }
      },
      [&] {
        if (tty) DrawProgress(control, what);
      });
  control.SetNoticeSink([&](const std::string& text, const cmcCloneResult& failed) {
    if (barShown) std::fputc('\n', stderr);
    std::fprintf(stderr, "%s\n  (%s)\n", text.c_str(),
                 MainText().GetLine("GI_Mess_CloneErr_Head", CodeNumber(failed.code)).c_str());
  });
  control.SetErrorSink([&](const std::string& text, const cmcCloneResult& r) {
    std::fprintf(stderr, "%s\n", text.c_str());
    if (!r.portError.empty()) std::fprintf(stderr, "\n%s\n", r.portError.c_str());
    if (!r.portHint.empty()) std::fprintf(stderr, "\n%s\n", r.portHint.c_str());
  });

  bool finished = false;
  auto finish = [&](cmcCloneResult& r) {
    out.code = r.code;
    finished = true;
  };
  control.SetCodes(kModelCode, 0);
  control.StartIdentification([&](cmcCloneResult& r) {
    if (r.code != CloneCode::Ok || job.mode == CloneMode::Identify) {
      finish(r);
      return;
    }
    control.SetImageSize(EepromImage::kModelSize);
    if (job.mode == CloneMode::Read) {
      control.StartRead(ReadRangeList(), [&](cmcCloneResult& rr) {
        if (rr.code == CloneCode::Ok) {
          out.image.Assign(rr.image);
          if (job.backup) Backup(rr.image, BackupKind::Read, out.info, out);
        }
        finish(rr);
      });
    } else {
      if (job.backup) Backup(*job.image, BackupKind::Write, out.info, out);
      control.StartWrite(*job.image, WriteRangeList(job.makerMode), finish);
    }
  });
  // Every transfer ends by its own deadlines; the limit only guards a hung
  // driver (a full image at 9600 baud takes about 13 s).
  loop.RunUntil([&] { return finished; }, 120000);
  if (!finished) {
    out.code = CloneCode::NoAnswer;
    std::fprintf(stderr, "twk208-cli: the transfer did not end\n");
  }
  out.tracePath = control.LastTracePath();
  if (out.code != CloneCode::Ok && !out.tracePath.empty())
    std::fprintf(stderr, "Serial trace: %s\n", out.tracePath.c_str());
  return out;
}

}  // namespace twk::cli
