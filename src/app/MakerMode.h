// Maker mode: the service mode for technicians. It shows the maker
// adjustment sheets, a dark red panel in the status bar, and makes Clone
// Write send the whole memory (0x000-0xFFF, with the radio's own adjustment
// values) after the maker caution. It starts off, comes on only after the
// caution has been answered OK, and stays on until the program ends; it is
// never stored.
//
// Two ways switch it on: the command-line switch "/keelson" (any argument,
// the program path included, compared case-insensitively) and the access
// word "keelson" typed while the about box has the focus.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "base/Dialogs.h"
#include "text/ResourceKeys.h"

namespace twk {

class MakerModeSwitch {
 public:
  static constexpr const char* kAccessWord = "keelson";
  static constexpr const char* kCommandLineSwitch = "/keelson";
  static constexpr int kWordLength = 7;

  bool On() const { return on_; }

  // The maker caution ("GI_Mess_Maker_Caution", OK and Cancel): true for OK.
  static bool Caution(Dialogs& boxes);
  // Switches maker mode on after the caution. True when it came on now;
  // false when it was on already (no caution then) or the caution was
  // cancelled.
  bool SwitchOn(Dialogs& boxes);
  // Clone Write's question: true when maker mode is off, else the caution
  // answered OK.
  bool ConfirmWrite(Dialogs& boxes) const;

  // The access word watch: one typed character (lower-cased) enters the
  // window of the last seven. True when the window then spells the word.
  bool Typed(int character);
  // The watch's window (seven characters, '\0' where nothing was typed yet).
  std::string Window() const { return std::string(window_.data(), window_.size()); }

  // Whether a command-line argument is the maker switch.
  static bool IsSwitch(const std::string& argument);

  // The status bar panel's text: line 0 of "GI_StatusPanel_Maker".
  static std::string PanelText();

 private:
  bool on_ = false;
  std::array<char, kWordLength> window_{};
};

// The resource keys of maker mode.
std::vector<KeyUse> MakerModeKeys();

}  // namespace twk
