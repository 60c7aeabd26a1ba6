// The help commands of the shell: Help > Contents, Help on this item (the
// cell popup menu's command, also F1 on a cell) and the about box. The
// front end shows the help window and the about box; the core picks the
// topic and names the texts.
#pragma once

#include <string>
#include <vector>

#include "text/ResourceKeys.h"

namespace twk {

// The help topic of a cell label: its context number by the two tables of
// the help resource (0, the contents, when the label has none).
int HelpContextOfLabel(int label);

// The help window's texts: lines of "GI_AppInd_HelpWindow".
enum class HelpWindowText {
  Caption = 0,
  Back = 1,
  Forward = 2,
  Contents = 3,
  Find = 4,  // the label of the search field
  FindNext = 5,
  FindPrevious = 6,
  NotFound = 7,  // the search found nothing
};
std::string HelpWindowLabel(HelpWindowText which);
// "GI_AppMess_HelpFileMissing" with the help file's path for its "%s".
std::string HelpFileMissingText(const std::string& path);

// The about box's texts.
std::string AboutCaption();  // line 0 of "GI_App_About_Caption"
std::string AboutText();     // section text of "GI_App_About_Label_Reg"
std::string AboutButton();   // line 0 of "GI_App_About_Button"

std::vector<KeyUse> HelpCommandKeys();

}  // namespace twk
