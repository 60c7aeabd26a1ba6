// The toolkit-neutral half of a sheet's grid: the action protocol (a cell
// access context filled from the current cell and the selection, the label
// handler called through CellActions, its results acted on: an editor to
// open, a jump, a repeated key, a rebuilt selection), the selection (the
// current cell, the multiple selection of rows with its anchor) and the
// stepping (which cell a key or a move goes to). The widget that shows the
// grid turns its events into these calls and implements GridWidget.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "sheet/CellAccess.h"
#include "sheet/GridModel.h"

namespace twk {

class GridController;
class Sheet;

// What a grid controller needs of the widget that shows its grid, beyond
// the model's GridView (invalidating cells, layout). A handler that opens a
// popup window reaches the widget as the context's grid.
class GridWidget : public GridView {
 public:
  // The controller of this widget (a popup window hands its choice to the
  // owner grid's controller, the handler's reopen request finds it).
  virtual GridController& Controller() = 0;
  // Shows the inline editor over `rect` (client coordinates) of cell
  // (col, row) with the text and selection, and gives it the focus.
  virtual void ShowEditor(int col, int row, const Rect& rect, const std::string& text, int selStart,
                          int selLength) = 0;
  // Closes an open inline editor; its text is committed (CommitEdit) when
  // `commit` is set.
  virtual void CloseEditor(bool commit) = 0;
  // Rebuilds the current cell's popup menu (when the cell changed, or
  // always with `force`).
  virtual void RefreshPopupMenu(bool force) = 0;
  // Shift is held, or the mouse button is down: a move extends the
  // selection.
  virtual bool SelectionExtending() const = 0;
  // A repeated key: paint what changed now, then wait `pauseMs`.
  virtual void ShowRepeatStep(int pauseMs) = 0;
};

// The keys that move the current cell.
enum class NavKey { Left, Right, Up, Down, PageUp, PageDown, Home, End, Tab, Backtab };

class GridController {
 public:
  // Rows one Page Up or Page Down moves.
  static constexpr int kPageRows = 10;

  GridController(Sheet& sheet, GridWidget& widget);
  ~GridController();
  GridController(const GridController&) = delete;
  GridController& operator=(const GridController&) = delete;

  Sheet& GetSheet() const { return sheet_; }
  GridModel& Model() const;

  // Cuts the controller off its sheet before the sheet goes; every call
  // after it does nothing.
  void Detach();
  bool Attached() const { return *alive_; }
  // False once detached; shared with what may outlive a call (menus,
  // queued commands).
  const std::shared_ptr<bool>& Alive() const { return alive_; }
  // Inside an action (the handler may be closing the sheet).
  bool Busy() const { return actDepth_ > 0; }

  // ---- the action protocol ----
  // One call of the label handler in action mode on cell (col, row): a
  // key, a popup command's label, or (with `text`) a committed edit. In a
  // popup selection window Enter hands the choice to the cell that opened
  // the window instead.
  void Act(int col, int row, int key, int command, const std::string* text = nullptr);
  // A character typed on the current cell.
  void CharKey(int ch) { Act(Model().Col(), Model().Row(), ch, 0); }
  // Function key F`n` (1-12) on the current cell.
  void FunctionKey(int n);
  // The inline editor's text committed on the cell it was opened on.
  void CommitEdit(int col, int row, const std::string& text) { Act(col, row, kKeyEnter, 0, &text); }
  // Moves to the cell, ends a multiple selection and asks the widget for the
  // inline editor over it (not over a cell too small to show one).
  void OpenEditor(int col, int row, const std::string& text, int selStart, int selLength);
  // Called when a choice in a popup selection window is done (the window
  // hides itself).
  void SetPopupDone(std::function<void()> fn) { popupDone_ = std::move(fn); }

  // Display text and value of a descriptor (display mode).
  std::string DisplayTextOf(CellDescriptor& cell, int value);
  int DisplayValueOf(CellDescriptor& cell, int value);

  // ---- popup commands ----
  // The cell and the rows a popup command is offered for: the current cell
  // and the multiple selection when the menu was shown.
  struct PopupOffer {
    int col = -1, row = -1;  // -1: whatever is current when the command runs
    bool multi = false;
    int anchorCol = -1, anchorRow = -1;
  };
  PopupOffer CurrentOffer() const;
  // Runs a popup command on the cell and rows it was offered for; nothing
  // when the sheet is gone or the current cell or selection has moved since.
  void RunPopupCommand(int label, const PopupOffer& offer);

  // ---- stepping ----
  // A moving key; false when the key is not the grid's (Tab and Shift+Tab
  // move the keyboard focus to the window's next control). `ctrlAlone`:
  // Ctrl is held without Shift or Alt (Ctrl+Up and Ctrl+Down move nothing).
  bool NavigationKey(NavKey key, bool ctrlAlone = false);
  // Steps dx columns or dy rows (a column step wins), skipping cells that
  // cannot be selected, and moves there.
  void MoveBy(int dx, int dy);

  // ---- selection ----
  // Moves the current cell without calling the handler.
  void FocusTo(int col, int row, bool scroll);
  // The first selectable cell with these values, without scrolling.
  bool FocusCell(int category, int label, std::int32_t index);
  // A move the user asked for (a click, a drag); false when refused (the
  // cell cannot be selected, or leaves the rows a multiple selection may
  // hold).
  bool SelectCell(int col, int row);
  bool MultiSelectionActive() const { return multiActive_; }
  int AnchorCol() const { return anchorCol_; }
  int AnchorRow() const { return anchorRow_; }
  // The selectable cell a click on (col, row) means: a cell that belongs to
  // its left neighbour gives way to it.
  int ResolveOwner(int col, int row) const;
  // Invalidates every cell of the row.
  void InvalidateRow(int row);

 private:
  static void RepaintCallback(void* self, const CellAccessContext& ctx, std::uint8_t criteria);
  static void ReopenCallback(void* self);

  void FillContext(CellAccessContext& ctx, int col, int row);
  void UpdateSelection(int col, int row);
  void EndMultiSelection();
  void UpdateRowMarks();
  bool RowMultiSelectable(int row) const;
  bool StepFrom(int& col, int& row, int dx, int dy);

  Sheet& sheet_;
  GridWidget& widget_;
  std::shared_ptr<bool> alive_;
  bool moving_ = false;
  bool multiActive_ = false;
  int anchorCol_ = -1, anchorRow_ = -1;
  // The position stepping measures from when no cell lies on the line.
  int navCol_ = 0, navRow_ = 0;
  std::function<void()> popupDone_;
  int actDepth_ = 0;
};

}  // namespace twk
