#include "app/HelpCommands.h"

#include "sheet/Labels.h"
#include "text/HelpFile.h"
#include "text/TextStore.h"

namespace twk {

namespace {
constexpr const char* kHelpWindowKey = "GI_AppInd_HelpWindow";
constexpr const char* kHelpFileMissingKey = "GI_AppMess_HelpFileMissing";
constexpr const char* kAboutCaptionKey = "GI_App_About_Caption";
constexpr const char* kAboutLabelKey = "GI_App_About_Label_Reg";
constexpr const char* kAboutButtonKey = "GI_App_About_Button";
}  // namespace

int HelpContextOfLabel(int label) { return HelpContextNumber(HelpText(), LabelName(label)); }

std::string HelpWindowLabel(HelpWindowText which) {
  return MainText().GetLine(kHelpWindowKey, static_cast<int>(which));
}

std::string HelpFileMissingText(const std::string& path) {
  std::string text = MainText().GetSectionText(kHelpFileMissingKey);
  const auto at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, path);
  return text;
}

std::string AboutCaption() { return MainText().GetFirstLine(kAboutCaptionKey); }
std::string AboutText() { return MainText().GetSectionText(kAboutLabelKey); }
std::string AboutButton() { return MainText().GetFirstLine(kAboutButtonKey); }

std::vector<KeyUse> HelpCommandKeys() {
  return {
      {kHelpWindowKey, ResourceFile::Main, static_cast<int>(HelpWindowText::NotFound) + 1},
      {kHelpFileMissingKey, ResourceFile::Main, 1},
      {kAboutCaptionKey, ResourceFile::Main, 1},
      {kAboutLabelKey, ResourceFile::Main, 1},
      {kAboutButtonKey, ResourceFile::Main, 1},
  };
}

}  // namespace twk
