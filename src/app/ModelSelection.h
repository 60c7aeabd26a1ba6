// The model index: which radio model the document is for. Model-specific
// texts are lines of resource lists indexed by it: line m of
// "GI_App_InitialFile" names model m's initial clone file (beside the
// program), line m of "GI_AppInd_Model" is its display name. The image
// stores the index at 0x3D9.
//
// This program knows one model, index 0: every request for another index is
// a request for 0, and the stored setting "ModelType" is reset to 0 at every
// start (and so written back as 0).
#pragma once

#include <string>
#include <vector>

#include "base/Dialogs.h"
#include "text/ResourceKeys.h"

namespace twk {

// The index a request for model m is served with.
constexpr int SupportedModel(int /*requested*/) { return 0; }

// The question before a model change replaces the document: the section
// text of "GI_AppMess_ChangeModel", OK and Cancel. True for OK.
bool ConfirmModelChange(Dialogs& boxes);

// Line m of "GI_AppInd_Model" (the text that ends the tree's root node).
// The initial file's name is file/CloneOpen.h's InitialFileName(m).
std::string ModelName(int model);

std::vector<KeyUse> ModelSelectionKeys();

}  // namespace twk
