#include "app/MakerMode.h"

#include <algorithm>
#include <cctype>

#include "text/TextStore.h"

namespace twk {

namespace {
constexpr const char* kCautionKey = "GI_Mess_Maker_Caution";
constexpr const char* kPanelKey = "GI_StatusPanel_Maker";

char Lower(int c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c & 0xFF))); }
}  // namespace

bool MakerModeSwitch::Caution(Dialogs& boxes) {
  return boxes.MessageBox(MainText().GetSectionText(kCautionKey), MainText().GetFirstLine("GI_Sys_AppTitle"),
                          MsgIcon::Warning, MsgButtons::OkCancel) == MsgAnswer::Ok;
}

bool MakerModeSwitch::SwitchOn(Dialogs& boxes) {
  if (on_ || !Caution(boxes)) return false;
  on_ = true;
  return true;
}

bool MakerModeSwitch::ConfirmWrite(Dialogs& boxes) const { return !on_ || Caution(boxes); }

bool MakerModeSwitch::Typed(int character) {
  std::rotate(window_.begin(), window_.begin() + 1, window_.end());
  window_.back() = Lower(character);
  return Window() == kAccessWord;
}

bool MakerModeSwitch::IsSwitch(const std::string& argument) {
  std::string lower = argument;
  for (char& c : lower) c = Lower(c);
  return lower == kCommandLineSwitch;
}

std::string MakerModeSwitch::PanelText() { return MainText().GetFirstLine(kPanelKey); }

std::vector<KeyUse> MakerModeKeys() {
  return {
      {kCautionKey, ResourceFile::Main, 1},
      {kPanelKey, ResourceFile::Main, 1},
  };
}

}  // namespace twk
