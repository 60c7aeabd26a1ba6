// twk208-cli check FILE: opens a clone file with every check the editor
// applies and prints a one-line summary, and a warning when opening the file
// changes bytes by the radio's rules (the editor and import save them so).
#include <cstdio>

#include "cli/CloneCli.h"
#include "cli/Command.h"
#include "cli/SheetCli.h"
#include "data/ItemRecord.h"
#include "data/MemoryMap.h"
#include "file/CloneOpen.h"

namespace twk::cli {
namespace {

constexpr std::size_t kAddressesListed = 8;

int RunCheck(const std::vector<std::string>& args) {
  int rc = 0;
  if (!CheckArguments("check", args, 1, 1, &rc)) return rc;
  const std::string& path = args[0];
  CliDocument doc;
  if (int status = OpenDocumentForCli(path, doc)) return status;

  ItemRecord rec(&doc.raw);
  int inUse[mem::kPlanCount] = {};
  for (int k = 0; k < mem::kPlanCount; ++k) {
    for (int slot = 0; slot < mem::kSlotCount; ++slot) {
      rec.Load(PlanKindOf(k), slot);
      if (!(rec.flags & ItemRecord::kFlagNotInUse)) ++inUse[k];
    }
  }
  int ids = 0;
  for (int i = 0; i < mem::kDscIdCount; ++i) {
    rec.Load(RecordKind::DscId, i);
    if (rec.valid) ++ids;
  }
  std::printf("%s: OK; channels in use: INT %d, USA %d, CANADA %d; DSC IDs: %d; comment: \"%s\"\n",
              path.c_str(), inUse[mem::kPlanInt], inUse[mem::kPlanUsa], inUse[mem::kPlanCanada], ids,
              CloneCommentOf(doc.raw).c_str());
  const std::vector<int>& changed = doc.normalized;
  if (!changed.empty()) {
    std::printf(
        "WARNING: opening this file changes %d byte(s) by the radio's rules; the editor and "
        "import save them so (address : in the file -> as opened):",
        static_cast<int>(changed.size()));
    for (std::size_t i = 0; i < changed.size() && i < kAddressesListed; ++i)
      std::printf("%s %04X : %02X -> %02X", i ? "," : "", static_cast<unsigned>(changed[i]),
                  static_cast<unsigned>(doc.raw.GetByte(changed[i])),
                  static_cast<unsigned>(doc.Image().GetByte(changed[i])));
    std::printf("%s\n", changed.size() > kAddressesListed ? ", ..." : "");
  }
  return 0;
}

Register reg({"check", "check FILE", "open a clone file with all the editor's checks", RunCheck,
              "Opens FILE with every check the editor applies when it opens a clone file and\n"
              "prints what it holds: the channels in use per plan, the DSC IDs, the comment.\n"
              "A WARNING line follows when opening the file changes bytes by the radio's rules\n"
              "(control characters of the comment, fixed bits and bytes, an own MMSI with a\n"
              "wrong check byte): the editor and import save the file with those bytes changed.\n"
              "The data checks of the sheets are `twk208-cli validate`.\n"
              "\n"
              "exit status: 0 the file can be used; 21-29 it cannot (20 + the file error).\n"});

}  // namespace
}  // namespace twk::cli
