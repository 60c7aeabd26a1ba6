// The one way to act on a cell: a cell access context filled as the grid
// fills it, handed to the label handler, and the context read back. The
// grid, the CSV import and export, the tool and the tests all go through
// here, so that "show", a key, a committed text, a popup list's choice and
// a popup menu command mean the same everywhere.
#pragma once

#include <string>

#include "sheet/CellAccess.h"

namespace twk {

// What an action gave: the handler's result (the editor request in action
// mode) and the context after the call (its outputs; the cell and parent
// pointers cleared, they pointed into the call).
struct CellActionResult {
  int result = 0;
  CellAccessContext ctx;
  const std::string& Output() const { return ctx.outputText; }
};

class CellActions {
 public:
  // `interactive`: a person acts, at a grid or a menu (keys open editors and
  // popups, Enter opens lists); false for batch work, where only the value
  // changes count.
  CellActions(LabelHandlerRef handler, bool interactive) : handler_(handler), interactive_(interactive) {}

  // The sheet the acted-on cells belong to (step names, row names, popups
  // placed over its grid); none for a throw-away cell.
  CellActions& InSheet(Sheet* sheet) {
    sheet_ = sheet;
    return *this;
  }
  // The canvas a display call paints on (its font and colours are the
  // handler's output too).
  CellActions& Painting(Canvas* canvas) {
    canvas_ = canvas;
    return *this;
  }

  // A throw-away cell of (category, label, index).
  static CellDescriptor CellOf(int category, int label, int index);

  // Display mode: the text (and marks, menu flags) of the cell; `value`
  // (optional) is handed in the key field, as list cells take the value
  // to show.
  CellActionResult Show(CellDescriptor& cell, int value = kKeyNone) const;
  // A popup menu item (its caption and flags) as offered for `owner`, the
  // cell the menu opened on; `key` Enter runs the item's command.
  CellActionResult ShowItem(CellDescriptor& item, const CellDescriptor& owner, int key = kKeyNone) const;
  // Action mode:
  CellActionResult Key(CellDescriptor& cell, int key) const;
  CellActionResult Commit(CellDescriptor& cell, const std::string& text) const;
  // The popup selection window's choice: its list cell (label Flex0, index
  // the value) as the parent context, input kind 2.
  CellActionResult Choose(CellDescriptor& cell, int value) const;
  // A popup menu command (the item's label), over the rows low-high of a
  // multiple selection when `low` >= 0.
  CellActionResult Command(CellDescriptor& cell, int command, int low = -1, int high = -1) const;

  // The call itself, in place, for a caller that filled the context (the
  // grid: rectangles, callbacks, selection): sets the interactive flag and
  // calls the handler. Returns the handler's result.
  int Call(CellAccessContext& ctx, int mode) const;

 private:
  CellActionResult Act(CellDescriptor& cell, CellAccessContext ctx, int mode) const;

  LabelHandlerRef handler_;
  bool interactive_;
  Sheet* sheet_ = nullptr;
  Canvas* canvas_ = nullptr;
};

}  // namespace twk
