// twk208-cli info --port PORT [--speed high|standard]: the identification the
// connected radio reports.
#include <cstdio>

#include "cli/CloneRun.h"
#include "cli/Command.h"
#include "text/TextStore.h"

namespace twk::cli {
namespace {

int RunInfo(const std::vector<std::string>& argv) {
  std::vector<std::string> args = argv;
  CloneJob job;
  const bool portGiven = TakePortOption(args, &job.portArg);
  if (!TakeSpeedOption(args, &job.speed)) return kUsageExit;  // a bad speed, named already
  int rc = 0;
  if (!CheckArguments("info", args, 0, 0, &rc)) return rc;
  if (!portGiven)
    return job.portArg.empty() ? UsageError("info", "name the port with --port PORT (1-256 or a device path)")
                               : kUsageExit;  // a bad port, named already
  job.mode = CloneMode::Identify;
  const CloneOutcome out = RunClone(job);
  if (out.code != CloneCode::Ok) return CloneExitStatus(out.code);
  const CloneInfo& info = out.info;
  std::string model = "model index " + std::to_string(info.ModelIndex());
  if (MainText().HasKey("GI_AppInd_Model")) {
    const std::string name = MainText().GetSectionText("GI_AppInd_Model");
    // line m of the model names
    int line = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= name.size(); ++i) {
      if (i == name.size() || name[i] == '\n') {
        if (line == info.ModelIndex()) {
          model = name.substr(start, i - start);
          break;
        }
        ++line;
        start = i + 1;
      }
    }
  }
  std::printf("Model code: %04X %04X\n", info.modelCode, info.secondCode);
  std::printf("Model: %s\n", model.c_str());
  std::printf("Revision: %d.%d\n", info.Revision() >> 4, info.Revision() & 15);
  std::printf("Comment: %s\n", info.Comment().c_str());
  return 0;
}

Register reg({"info", "info --port PORT [--speed high|standard]",
              "show the identification of the radio on PORT", RunInfo,
              "Asks the radio on PORT for its identification (Clone Info, as in the editor) and\n"
              "prints its model code, model, firmware revision and comment. PORT is a number\n"
              "1-256 or a device path (see twk208-cli read --help).\n"
              "  --speed high|standard  the transfer speed (see twk208-cli read --help)\n"
              "\n"
              "exit status: 0 answered; 2-17 the cloning error of that number (2: the port\n"
              "cannot be used); 64 wrong usage.\n"});

}  // namespace
}  // namespace twk::cli
