// twk208-cli make-initial CHANNELS WEATHER OUT: builds the model's initial
// clone file from the channel plan data (data/*.csv) and writes it with the
// program's own clone file writer.
#include <cstdio>

#include "base/FileAccess.h"
#include "cli/CloneCli.h"
#include "cli/Command.h"
#include "file/CloneOpen.h"
#include "file/InitialImage.h"

namespace twk::cli {
namespace {

int RunMakeInitial(const std::vector<std::string>& args) {
  int rc = 0;
  if (!CheckArguments("make-initial", args, 3, 3, &rc)) return rc;
  if (args[2] == "-") return UsageError("make-initial", "OUT names the clone file to write (not -)");
  // Nothing is written over the data it is made from.
  if (OutputIsAnInput("make-initial", args[2], {args[0], args[1]})) return kUsageExit;
  std::string channels, weather;
  for (const auto& [path, text] : {std::pair{args[0], &channels}, std::pair{args[1], &weather}}) {
    const FileCheck check = ReadRegularFile(path, kMaxCsvFileBytes, *text);
    if (!check) {
      std::fprintf(stderr, "twk208-cli make-initial: %s: %s\n", path.c_str(),
                   FileProblemText(check, kMaxCsvFileBytes).c_str());
      return 1;
    }
  }
  EepromImage image;
  std::string error;
  if (!BuildInitialImage(channels, weather, image, &error)) {
    std::fprintf(stderr, "twk208-cli make-initial: %s\n", error.c_str());
    return 1;
  }
  UseProgramResources();
  FileMessages messages;
  std::string problem;
  if (int code = WriteCloneFile(args[2], image, &messages, &problem)) {
    messages.Print(args[2], problem);
    return kCloneFileExitBase + code;
  }
  return 0;
}

Register reg({"make-initial", "make-initial CHANNELS.csv WEATHER.csv OUT",
              "build the model's initial clone file from the channel plan data", RunMakeInitial,
              "For developers: builds the program's template, the initial clone file, from the\n"
              "channel plan data (data/marine-vhf-channels.csv, data/noaa-weather-channels.csv)\n"
              "and writes it to OUT, which may not be one of the inputs.\n"
              "\n"
              "exit status: 0 written; 1 the data cannot be used; 21-29 OUT cannot be written\n"
              "(20 + the file error); 64 wrong usage.\n"});

}  // namespace
}  // namespace twk::cli
