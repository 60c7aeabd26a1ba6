#include "app/ModelSelection.h"

#include "text/TextStore.h"

namespace twk {

namespace {
constexpr const char* kChangeModelKey = "GI_AppMess_ChangeModel";
}

bool ConfirmModelChange(Dialogs& boxes) {
  return boxes.MessageBox(MainText().GetSectionText(kChangeModelKey),
                          MainText().GetFirstLine("GI_Sys_AppTitle"), MsgIcon::Warning,
                          MsgButtons::OkCancel) == MsgAnswer::Ok;
}

std::string ModelName(int model) { return MainText().GetLine("GI_AppInd_Model", model); }

std::vector<KeyUse> ModelSelectionKeys() {
  return {
      {kChangeModelKey, ResourceFile::Main, 1},
      {"GI_AppInd_Model", ResourceFile::Main, SupportedModel(0) + 1},
  };
}

}  // namespace twk
