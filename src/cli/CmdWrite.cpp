// twk208-cli write --port PORT [--speed high|standard] [--maker] [--verify]
// [--no-backup] FILE: Clone Write of a clone file (a backup of what is sent
// is saved first), optionally read back and compared with what was sent.
#include <cstdio>

#include "base/Csv.h"
#include "cli/CloneCli.h"
#include "cli/CloneRun.h"
#include "cli/Command.h"
#include "cli/SheetCli.h"
#include "data/MemoryMap.h"
#include "data/Normalize.h"

namespace twk::cli {
namespace {

// The cells of the maker sheets whose values lie where a write outside maker
// mode sends nothing (0xFEC-0xFFF) and differ from the model's initial
// values: "DSC modulation level, 1300 Hz: 120 (initially 128)".
std::vector<std::string> UnsentMakerCells(const EepromImage& image, const EepromImage& tmpl) {
  EepromImage work(image), sent(image);
  for (int a = mem::kWriteLastNormal + 1; a <= mem::kClonedLast; ++a) sent.SetByte(a, tmpl.GetByte(a));
  std::vector<std::string> cells;
  if (sent.Equals(image)) return cells;
  HeadlessHooks hooks(work);
  HooksScope scope(hooks);
  for (const SheetEntry& s : CliSheets()) {
    if (s.import != SheetImport::MakerOnly || s.key == kEepromSheetKey) continue;
    std::unique_ptr<HeadlessSheet> h = BuildHeadlessSheet(s.key);
    Sheet& sheet = *h->sheet;
    for (int r = SheetHeaderRows(sheet); r < sheet.RowCount(); ++r)
      for (int c = 1; c < sheet.ColCount(); ++c) {
        if (!sheet.CellAt(c, r).Bound() || !sheet.CellAt(c, r).Selectable()) continue;
        work.Assign(image);
        const std::string mine = ShownText(sheet, hooks, c, r);
        work.Assign(sent);
        const std::string theirs = ShownText(sheet, hooks, c, r);
        if (mine != theirs)
          cells.push_back(
              Latin1ToUtf8(ShownText(sheet, hooks, 0, r) + ": " + mine + " (initially " + theirs + ")"));
      }
  }
  return cells;
}

int RunWrite(const std::vector<std::string>& argv) {
  std::vector<std::string> args = argv;
  CloneJob job;
  const bool portGiven = TakePortOption(args, &job.portArg);
  if (!TakeSpeedOption(args, &job.speed)) return kUsageExit;  // a bad speed, named already
  job.makerMode = TakeFlag(args, "--maker");
  const bool verify = TakeFlag(args, "--verify");
  job.backup = !TakeFlag(args, "--no-backup");
  int rc = 0;
  if (!CheckArguments("write", args, 1, 1, &rc)) return rc;
  if (!portGiven)
    return job.portArg.empty()
               ? UsageError("write", "name the port with --port PORT (1-256 or a device path)")
               : kUsageExit;  // a bad port, named already
  const std::string file = args[0];
  UseProgramResources();
  Document document(EepromImage::kModelSize);
  if (int status = LoadTemplateForCli(document.Template())) return status;
  if (int code = OpenDocumentFileForCli(file, document)) return kCloneFileExitBase + code;
  // As the editor's Clone Write: the document as opened, normalized for the radio.
  const EepromImage& image = document.PrepareWrite();
  const EepromImage& tmpl = document.Template();
  // The editor's Clone Write gate: an image with errors is never sent.
  if (int status = RefuseImageWithErrors(image)) return status;
  job.mode = CloneMode::Write;
  job.image = &image;
  const CloneOutcome out = RunClone(job);
  if (out.code != CloneCode::Ok) return CloneExitStatus(out.code);
  std::fprintf(stderr, "Wrote %s to the radio (%s)\n", file.c_str(),
               job.makerMode ? "0x000-0xFFF, maker mode" : "0x000-0xFEB");
  if (!job.makerMode) {
    const std::vector<std::string> unsent = UnsentMakerCells(image, tmpl);
    if (!unsent.empty()) {
      std::fprintf(stderr,
                   "Not sent: maker adjustments of %s that differ from the model's initial values "
                   "(the radio keeps its own):\n",
                   file.c_str());
      for (const std::string& cell : unsent) std::fprintf(stderr, "  %s\n", cell.c_str());
      std::fprintf(stderr, "To send them as well, write again with --maker (service technicians only).\n");
    }
  }
  if (!verify) return 0;
  // Read the memory back and compare every byte that was sent.
  CloneJob readBack = job;
  readBack.mode = CloneMode::Read;
  readBack.image = nullptr;
  readBack.backup = false;  // what was sent is in the write's backup
  const CloneOutcome back = RunClone(readBack);
  if (back.code != CloneCode::Ok) {
    std::fprintf(stderr, "twk208-cli: the write went through, but reading it back failed\n");
    return CloneExitStatus(back.code);
  }
  const int last = job.makerMode ? mem::kClonedLast : mem::kWriteLastNormal;
  int differing = 0;
  for (int a = 0; a <= last; ++a) {
    if (image.GetByte(a) != back.image.GetByte(a)) {
      if (++differing <= 20) std::printf("%04X : %02X -> %02X\n", a, image.GetByte(a), back.image.GetByte(a));
    }
  }
  if (differing) {
    std::fprintf(stderr,
                 "twk208-cli: VERIFY FAILED: %d byte(s) read back differ from what was sent "
                 "(sent -> read); write again, and check the cable and the radio's power\n",
                 differing);
    for (const std::string* trace : {&out.tracePath, &back.tracePath})
      if (!trace->empty())
        std::fprintf(stderr, "Serial trace (%s): %s\n", trace == &out.tracePath ? "write" : "read-back",
                     trace->c_str());
    return kVerifyFailedExit;
  }
  std::fprintf(stderr, "Verified: the radio holds every byte that was sent\n");
  return 0;
}

Register reg({"write", "write --port PORT [--speed high|standard] [--maker] [--verify] [--no-backup] FILE",
              "Clone Write: a clone file into the radio", RunWrite,
              "Writes the clone file FILE into the radio on PORT (Clone Write, as in the\n"
              "editor): 0x000-0xFEB, or with --maker the whole memory 0x000-0xFFF including the\n"
              "maker adjustments (service technicians only). FILE is refused before anything is\n"
              "sent when its data has errors (see twk208-cli validate). Without --maker, maker\n"
              "adjustments of FILE that differ from the model's initial values are listed as\n"
              "not sent.\n"
              "  --speed high|standard  the transfer speed (see twk208-cli read --help)\n"
              "  --verify               read the memory back afterwards and list every byte that\n"
              "                         differs from what was sent (\"ADDRESS : SENT -> READ\"),\n"
              "                         with the serial traces\n"
              "  --no-backup            no copy of what is sent in the backup folder\n"
              "PORT is a number 1-256 or a device path (see twk208-cli read --help).\n"
              "\n"
              "exit status: 0 written (and verified); 2-17 the cloning error of that number;\n"
              "21-29 FILE cannot be used (20 + the file error); 30 FILE has data errors, nothing\n"
              "was sent; 31 --verify found other bytes in the radio; 64 wrong usage.\n"});

}  // namespace
}  // namespace twk::cli
