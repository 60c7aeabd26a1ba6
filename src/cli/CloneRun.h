// Running the clone commands headless: identification first, then the read
// or write, on a real-time timer loop, with a progress bar on stderr when it
// is a terminal and the editor's error message on failure.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "clone/cmcCloneControl.h"

namespace twk::cli {

struct CloneJob {
  std::string portArg;  // number 1..256 or a device path
  CloneMode mode = CloneMode::Identify;
  const EepromImage* image = nullptr;  // write: the image to send
  bool makerMode = false;
  // Saves the automatic backup: the image read, or the image about to be
  // written (after the identification, before the write).
  bool backup = true;
  CloneSpeed speed = CloneSpeed::Standard;  // --speed high: the high-speed preset first
};

struct CloneOutcome {
  CloneCode code = CloneCode::Ok;
  CloneInfo info;
  EepromImage image;  // read: the radio's image
  std::string tracePath;
  std::string backupPath;  // "" when none was saved
};

// The exit status of a clone command whose transfer ended with `code`: the
// code's number (the commands' help and the user guide give them).
constexpr int CloneExitStatus(CloneCode code) { return CodeNumber(code); }

// Parses --port, runs the transfer(s) and prints the failure message, the
// port's own error text and the trace's path on stderr, and a notice when a
// high-speed transfer ran again at the standard speed.
CloneOutcome RunClone(const CloneJob& job);

// Finds "--port X" (and removes it); false with a message when missing or bad.
bool TakePortOption(std::vector<std::string>& args, std::string* port);
// Finds "--speed high|standard" (and removes it); standard when absent;
// false with a message for any other value.
bool TakeSpeedOption(std::vector<std::string>& args, CloneSpeed* speed);
bool TakeOption(std::vector<std::string>& args, const std::string& name, std::string* value);
bool TakeFlag(std::vector<std::string>& args, const std::string& name);

}  // namespace twk::cli
