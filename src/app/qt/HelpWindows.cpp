#include "app/qt/HelpWindows.h"

#include "app/HelpCommands.h"
#include "app/MainFrame.h"
#include "app/qt/ProgramIcon.h"
#include "text/HelpFile.h"
#include "text/TextStore.h"

namespace twk {

HelpWindows::HelpWindows(MainFrame& frame, SettingsBackend& settings) : frame_(frame), settings_(settings) {}

HelpWindows::~HelpWindows() {
  delete about_.data();
  help_.reset();
}

HelpWindow* HelpWindows::Ready() {
  const std::string path = HelpFilePath(MainText(), frame_.ResourceFolder());
  if (!help_) help_ = std::make_unique<HelpWindow>(settings_, main_.data());
  if (help_->Load(path)) return help_.get();
  frame_.Boxes().MessageBox(HelpFileMissingText(path), MainText().GetFirstLine("GI_Sys_AppTitle"),
                            MsgIcon::Warning, MsgButtons::Ok);
  return nullptr;
}

void HelpWindows::ShowContents() {
  if (HelpWindow* help = Ready()) help->ShowContents();
}

void HelpWindows::ShowTopicOf(int label) { ShowTopic(HelpContextOfLabel(label)); }

void HelpWindows::ShowTopic(int context) {
  if (HelpWindow* help = Ready()) help->ShowTopic(context);
}

void HelpWindows::OpenAboutBox() {
  delete about_.data();
  about_ = new AboutBox(main_.data(), ProgramIcon(),
                        [this](QObject* sender, int key) { frame_.KeyTyped(sender, key); });
  about_->Open();
}

void HelpWindows::Close() {
  if (help_ && help_->isVisible()) help_->close();
}

}  // namespace twk
