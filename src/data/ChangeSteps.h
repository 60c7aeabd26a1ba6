// The undo steps as a person meets them. Their names, as a person calls the
// change: the cell and its row ("Channel name 16", "Scan type (In the user
// menu)"), the row command ("Paste 5 rows", "Delete row 22"), the import or
// the transfer ("Import INT channels.csv", "Clone Read"); the texts are the
// resources' ("GI_AppInd_Step"), and so are the Edit menu's captions that
// show them ("GI_AppInd_Edit_Undo"). And where a step shows in a sheet: the
// first cell it changed.
#pragma once

#include <string>
#include <vector>

#include "text/ResourceKeys.h"

namespace twk {

struct CellAccessContext;
class DocumentHooks;
class EepromImage;
class Sheet;

// The rows an action was given: the multi-selection's range of record
// indexes when one was active.
struct GivenRows {
  bool multi = false;
  int low = 0;
  int high = 0;
};

// The name of the step that one action on the context's cell made (the
// context as the handler left it, `command` the popup command it came
// with). The cell's sheet (the context's owner sheet) gives the column's
// heading and the row's own text; without a sheet the step has the general
// name.
std::string CellStepName(const CellAccessContext& ctx, int command, const GivenRows& given,
                         DocumentHooks& hooks);
// "Import <file name>" (the name without its folder).
std::string ImportStepName(const std::string& path);
std::string CloneReadStepName();

// The Edit menu's caption of Undo (Redo) with the step's name, or without
// one when there is no step ('&' marks the access key; a '&' of the name is
// doubled).
std::string UndoCaption(bool redo, const std::string& stepName);
// A menu caption as plain text (tool tips): the access key's '&' goes and
// "&&" is one '&'.
std::string WithoutAccessKey(const std::string& caption);

// The first selectable cell, row by row, that shows something else over
// `other` than over `image` (the image the sheet's handler works on, put
// back as it was afterwards); false when the sheet shows no difference.
bool FirstChangedCell(Sheet& sheet, EepromImage& image, const EepromImage& other, int& col, int& row);

std::vector<KeyUse> ChangeStepKeys();

}  // namespace twk
