/*
 * Drives one sheet's grid for one widget. It turns keys, commands and committed text into handler
 * calls through CellActions, moves the current cell, and keeps the multi-selection in each slot's
 * state bits together with an anchor cell and the multiActive_ flag. Act builds a
 * CellAccessContext for each pass with FillContext, lets the handler run, and then applies the
 * jumps, editor requests, key repeats and selection range the handler returned. A handler may
 * detach or destroy the controller, so each call holds a copy of the shared alive_ flag and stops
 * as soon as the flag turns false. The stepping code finds the next selectable cell in a
 * direction, with wrap-around in popup mode and a nearest-cell fallback otherwise.
 */
#include "sheet/GridController.h"

#include <algorithm>
#include <cstdlib>

#include "sheet/CellActions.h"
#include "sheet/CellMarkup.h"
#include "sheet/MessageBus.h"
#include "sheet/Sheet.h"

namespace twk {

namespace {

// Returns -1, 0 or 1, which turns a move of several units into a one-cell step.
int Sign(int v) { return (v > 0) - (v < 0); }

// Counts a call in progress on a controller while it lives (the handler may
// detach it meanwhile).
struct Depth {
  int& d;
  std::shared_ptr<bool> alive;
  // Increments on entry. It holds the shared flag rather than the controller, so the destructor
  // can still check the flag after the controller is gone.
  Depth(int& x, std::shared_ptr<bool> a) : d(x), alive(std::move(a)) { ++d; }
  ~Depth() {
    // Decrements only while the controller is attached: after Detach, which the destructor runs,
    // the referenced counter may belong to a destroyed object.
    if (*alive) --d;
  }
  Depth(const Depth&) = delete;
  Depth& operator=(const Depth&) = delete;
};

}  // namespace

GridController::GridController(Sheet& sheet, GridWidget& widget)
    : sheet_(sheet), widget_(widget), alive_(std::make_shared<bool>(true)) {
  // Installs the widget as the grid's view; alive_ starts true and is shared with every call in
  // progress.
  sheet_.Grid().SetView(&widget_);
}

GridController::~GridController() { Detach(); }

GridModel& GridController::Model() const { return sheet_.Grid(); }

void GridController::Detach() {
  // Safe to call twice. The view is cleared only while it is still this widget, so a view set by
  // another controller stays.
  if (!*alive_) return;
  *alive_ = false;
  if (sheet_.Grid().View() == &widget_) sheet_.Grid().SetView(nullptr);
}

// ---- the action protocol -------------------------------------------------------------

void GridController::FillContext(CellAccessContext& ctx, int col, int row) {
  GridModel& m = Model();
  ctx.sender = &widget_;
  ctx.grid = &widget_;
  ctx.interactive = true;
  ctx.cell = &sheet_.CellAt(col, row);
  ctx.cellRect = m.CellRect(col, row);
  ctx.images = sheet_.Images();
  ctx.parent = const_cast<CellAccessContext*>(sheet_.ParentContext());
  ctx.repaint = &GridController::RepaintCallback;
  ctx.repaintObject = this;
  ctx.reopenEditor = &GridController::ReopenCallback;
  // Points at the caller's own context, which is valid only while the handler call lasts.
  ctx.reopenEditorObject = &ctx;
  // Only the grid's current cell gets kCurrent, and any cell gets kPrinting while the sheet
  // prints.
  ctx.state = (col == m.Col() && row == m.Row()) ? cellstate::kCurrent : 0;
  if (sheet_.Printing()) ctx.state |= cellstate::kPrinting;
  ctx.ownerSheet = &sheet_;
  // The range is given by cell index: the first non-fixed column (clamped to the last column) of
  // the anchor row and of the current row. Example: indexes 7 and 3 give rangeLow 3 and rangeHigh
  // 7; a negative anchor row reads row 0.
  if (multiActive_) {
    ctx.selectionFlags |= selection::kMultiActive;
    const int fc = std::min(m.FixedCols(), m.ColCount() - 1);
    const int a = sheet_.CellAt(fc, std::max(anchorRow_, 0)).index;
    const int b = sheet_.CellAt(fc, m.Row()).index;
    ctx.rangeLow = std::min(a, b);
    ctx.rangeHigh = std::max(a, b);
  }
}

void GridController::Act(int col, int row, int key, int command, const std::string* text) {
  if (!*alive_ || !sheet_.HasSlots()) return;
  // A local copy, so the flag outlives the controller if the handler destroys it.
  const std::shared_ptr<bool> alive = alive_;
  const Depth depth(actDepth_, alive);
  // Delay for repeated keys, shrinking by 6 each pass: 30, 24, 18, 12, 6, then 0.
  int pause = 30;
  std::string input = text ? *text : std::string();
  // Committed text replaces the key on the first pass only; a repeat pass clears it.
  bool haveText = text != nullptr;
  for (;;) {
    CellAccessContext ctx;
    FillContext(ctx, col, row);
    ctx.key = key;
    ctx.command = command;
    if (haveText) {
      ctx.inputKind = kInputCommitted;
      ctx.key = 0;
      ctx.inputText = input;
    }
    // In popup mode the loop ends after one pass, and the popup's own selection is left as it is.
    if (sheet_.PopupMode()) {
      // The choice goes to the cell that opened the popup window.
      if ((key == kKeyEnter || key == kKeyDoubleClick) && sheet_.ParentContext() != nullptr) {
        CellAccessContext owner = *sheet_.ParentContext();
        // The owner's grid counts as busy while its cell takes the choice
        // (a choice that rebuilds the sheets must not free that cell).
        auto* ownerWidget = dynamic_cast<GridWidget*>(owner.grid);
        GridController* ownerGrid = ownerWidget != nullptr ? &ownerWidget->Controller() : nullptr;
        // A detached owner ends the action without calling its handler.
        if (ownerGrid != nullptr && !ownerGrid->Attached()) break;  // its sheet is gone
        std::unique_ptr<Depth> ownerDepth;
        if (ownerGrid != nullptr)
          ownerDepth = std::make_unique<Depth>(ownerGrid->actDepth_, ownerGrid->alive_);
        // The owner's handler sees the popup's context as its parent and gets a popup Enter
        // instead of a key.
        owner.parent = &ctx;
        owner.inputKind = kInputPopupEnter;
        owner.key = 0;
        // The copy is the context of this call (the owner's own is gone).
        if (owner.reopenEditor != nullptr) owner.reopenEditorObject = &owner;
        CellActions(sheet_.Handler(), true).Call(owner, kModeAction);
        // The handler may have destroyed this controller, so no member is touched after this
        // point.
        if (!*alive) return;
        if (popupDone_) {
          // Called through a copy, so it stays valid even if the callback replaces or clears
          // popupDone_.
          auto done = popupDone_;
          done();
          if (!*alive) return;
        }
      }
      break;
    }
    const int result = CellActions(sheet_.Handler(), true).Call(ctx, kModeAction);
    if (!*alive) return;
    // A found target becomes current without scrolling, and the editor request and range handling
    // below use its position.
    if (ctx.jumpRequest) {
      int c = 0, r = 0;
      if (sheet_.FindSelectable(ctx.jumpCategory, ctx.jumpLabel, ctx.jumpIndex, c, r)) {
        FocusTo(c, r, false);
        col = c;
        row = r;
      }
    }
    if (result == kActionEndMultiSelection) EndMultiSelection();
    if (result == kActionOpenEditor) OpenEditor(col, row, ctx.outputText, ctx.selStart, ctx.selLength);
    // The handler asked for one more pass with repeatKey. The command and text are dropped for
    // that pass, and the loop goes on until the handler stops asking.
    if (ctx.repeatKey != 0) {
      widget_.ShowRepeatStep(pause);
      pause = std::max(pause - 6, 0);
      key = ctx.repeatKey;
      command = 0;
      haveText = false;
      continue;
    }
    // Every selectable cell that has the acted cell's label and an index inside the handler's
    // range is selected.
    if (sheet_.MultiSelect() != MultiSelectMode::None && (ctx.selectionFlags & selection::kApplyRange) != 0) {
      // The selection is rebuilt over the range the handler worked on.
      const int low = ctx.rangeLow, high = ctx.rangeHigh;
      const int label = sheet_.CellAt(col, row).label;
      const int acted = sheet_.CellAt(col, row).index;
      EndMultiSelection();
      // The anchor goes to the end the acted cell is not at. Example: range 4..9 acted on at index
      // 4 puts the anchor on index 9's cell; if the acted index is neither end, the anchor goes to
      // low's cell.
      const int other = acted == low ? high : low;
      for (int r = 0; r < sheet_.RowCount(); ++r) {
        for (int c = 0; c < sheet_.ColCount(); ++c) {
          GridSlot& s = sheet_.SlotAt(c, r);
          if (s.cell.Selectable() && s.cell.label == label && s.cell.index >= low && s.cell.index <= high) {
            s.state |= slotstate::kSelected;
            widget_.InvalidateCell(c, r);
            if (s.cell.index == other) anchorRow_ = r, anchorCol_ = c;
          }
        }
      }
      multiActive_ = true;
      // Runs after multiActive_ is set, so Line mode marks the rows.
      UpdateRowMarks();
    } else {
      EndMultiSelection();
      // Without a range, only the current cell stays selected, and only if it lies inside the
      // sheet.
      if (Model().Col() < sheet_.ColCount() && Model().Row() < sheet_.RowCount()) {
        GridSlot& s = sheet_.SlotAt(Model().Col(), Model().Row());
        if (s.cell.Selectable()) s.state |= slotstate::kSelected;
      }
    }
    break;
  }
  // Sent only when an action ends normally; the early returns for a destroyed controller skip it.
  if (MessageBus* bus = BusOrNull()) bus->Send(msg::kRefreshMenuStates, 0, 0);
}

void GridController::FunctionKey(int n) { Act(Model().Col(), Model().Row(), twk::FunctionKey(n), 0); }

void GridController::RepaintCallback(void* self, const CellAccessContext& ctx, std::uint8_t criteria) {
  auto* g = static_cast<GridController*>(self);
  // Repaints the sheet's cells that match the acting cell by the given criteria; a context without
  // a cell does nothing.
  if (ctx.cell != nullptr) g->sheet_.RepaintMatching(*ctx.cell, criteria);
}

// The callback's object is the action's context itself (a handler never
// keeps the context beyond its call).
void GridController::ReopenCallback(void* self) {
  auto* ctx = static_cast<CellAccessContext*>(self);
  // The controller is found again through the widget. The editor opens only while that controller
  // is attached and the context's cell is still the current cell.
  auto* w = dynamic_cast<GridWidget*>(ctx->grid);
  if (w == nullptr) return;
  GridController& g = w->Controller();
  if (!*g.alive_ || !g.sheet_.HasSlots()) return;
  const int col = g.Model().Col(), row = g.Model().Row();
  if (ctx->cell == &g.sheet_.CellAt(col, row))
    g.OpenEditor(col, row, ctx->outputText, ctx->selStart, ctx->selLength);
}

void GridController::OpenEditor(int col, int row, const std::string& text, int selStart, int selLength) {
  EndMultiSelection();
  FocusTo(col, row, true);
  const Rect r = Model().CellRect(col, row);
  // Focus has already moved, but no editor is shown for a cell with no width or a height of at
  // most 1 pixel.
  if (r.Width() < 1 || r.Height() <= 1) return;
  widget_.ShowEditor(col, row, r, text, selStart, selLength);
}

std::string GridController::DisplayTextOf(CellDescriptor& cell, int value) {
  // Unbound cells use the free DisplayTextOf; bound ones go through the handler's Show with the
  // given value.
  if (!cell.Bound()) return twk::DisplayTextOf(cell);
  return CellActions(sheet_.Handler(), false).Show(cell, value).Output();
}

int GridController::DisplayValueOf(CellDescriptor& cell, int value) {
  return CellActions(sheet_.Handler(), false).Show(cell, value).result;
}

// ---- popup commands ------------------------------------------------------------------

GridController::PopupOffer GridController::CurrentOffer() const {
  // A snapshot for RunPopupCommand to compare. The anchor fields are filled only during a
  // multi-selection and otherwise keep PopupOffer's defaults.
  PopupOffer o;
  o.col = Model().Col();
  o.row = Model().Row();
  o.multi = multiActive_;
  if (multiActive_) {
    o.anchorCol = anchorCol_;
    o.anchorRow = anchorRow_;
  }
  return o;
}

void GridController::RunPopupCommand(int label, const PopupOffer& offer) {
  // Label 0 is ignored.
  if (!*alive_ || !sheet_.HasSlots() || label == 0) return;
  // A negative offered column skips the check. Otherwise the command is dropped when the position,
  // multi flag or anchor has changed since the offer was made.
  if (offer.col >= 0) {
    const PopupOffer now = CurrentOffer();
    if (now.col != offer.col || now.row != offer.row || now.multi != offer.multi ||
        now.anchorCol != offer.anchorCol || now.anchorRow != offer.anchorRow)
      return;
  }
  Act(Model().Col(), Model().Row(), 0, label);
}

// ---- selection -----------------------------------------------------------------------

bool GridController::RowMultiSelectable(int row) const {
  if (!sheet_.HasSlots() || row < 0 || row >= sheet_.RowCount()) return false;
  // A row's multi-selectable flag is kept in its column-0 slot.
  return (sheet_.SlotAt(0, row).state & slotstate::kMultiSelectable) != 0;
}

// Clears kSelected and kRowMarked everywhere and repaints only the cells that had them. The anchor
// is kept for the next extension.
void GridController::EndMultiSelection() {
  if (!sheet_.HasSlots()) return;
  for (int r = 0; r < sheet_.RowCount(); ++r) {
    for (int c = 0; c < sheet_.ColCount(); ++c) {
      GridSlot& s = sheet_.SlotAt(c, r);
      if (s.state & (slotstate::kSelected | slotstate::kRowMarked)) {
        s.state &= static_cast<std::uint8_t>(~(slotstate::kSelected | slotstate::kRowMarked));
        widget_.InvalidateCell(c, r);
      }
    }
  }
  multiActive_ = false;
}

void GridController::UpdateRowMarks() {
  // Rows are marked only in Line mode while a multi-selection is active; in any other case this
  // pass clears every mark.
  const bool line = sheet_.MultiSelect() == MultiSelectMode::Line && multiActive_;
  const int fc = Model().FixedCols();
  for (int r = 0; r < sheet_.RowCount(); ++r) {
    bool holds = false;
    if (line) {
      for (int c = 0; c < sheet_.ColCount() && !holds; ++c)
        holds = (sheet_.SlotAt(c, r).state & slotstate::kSelected) != 0;
    }
    for (int c = 0; c < sheet_.ColCount(); ++c) {
      GridSlot& s = sheet_.SlotAt(c, r);
      // Fixed columns never get the mark, and only cells whose mark changes are repainted.
      const bool mark = holds && c >= fc;
      const bool had = (s.state & slotstate::kRowMarked) != 0;
      if (mark != had) {
        s.state = mark ? static_cast<std::uint8_t>(s.state | slotstate::kRowMarked)
                       : static_cast<std::uint8_t>(s.state & ~slotstate::kRowMarked);
        widget_.InvalidateCell(c, r);
      }
    }
  }
}

void GridController::UpdateSelection(int col, int row) {
  if (!sheet_.HasSlots()) return;
  // Must run before the grid's current cell moves, because cc and cr are the old position.
  const int cc = Model().Col(), cr = Model().Row();
  const bool extend = widget_.SelectionExtending();
  const bool differs = col != cc || row != cr;
  // A move can start or extend a multi-selection only if both the old and new rows are
  // multi-selectable, and either the sheet allows multi-selection and the cell changes or a
  // multi-selection is already active.
  const bool eligible = ((sheet_.MultiSelect() != MultiSelectMode::None && differs) || multiActive_) &&
                        RowMultiSelectable(cr) && RowMultiSelectable(row);
  const bool hadAnchor = anchorCol_ >= 0 && anchorRow_ >= 0;
  // Without an eligible extension, the new cell becomes the anchor.
  if (!eligible || !extend || !hadAnchor) {
    anchorCol_ = col;
    anchorRow_ = row;
  }
  auto setSel = [this](int c, int r, bool on) {
    GridSlot& s = sheet_.SlotAt(c, r);
    if (!s.cell.Selectable()) return;
    const bool was = (s.state & slotstate::kSelected) != 0;
    if (was == on) return;
    s.state = on ? static_cast<std::uint8_t>(s.state | slotstate::kSelected)
                 : static_cast<std::uint8_t>(s.state & ~slotstate::kSelected);
    widget_.InvalidateCell(c, r);
  };
  if (extend && eligible && hadAnchor) {
    // The box spans the anchor, the old cell and the new one, so cells of the previous rectangle
    // that fall outside the new one are cleared. Example: with anchor (1,1), old (3,3) and new
    // (2,2), columns and rows 1 to 2 stay selected and anything in column or row 3 is cleared.
    const int l = std::min({anchorCol_, cc, col}), rr = std::max({anchorCol_, cc, col});
    const int t = std::min({anchorRow_, cr, row}), b = std::max({anchorRow_, cr, row});
    for (int r = t; r <= b; ++r) {
      for (int c = l; c <= rr; ++c) {
        const bool inside = c >= std::min(anchorCol_, col) && c <= std::max(anchorCol_, col) &&
                            r >= std::min(anchorRow_, row) && r <= std::max(anchorRow_, row);
        setSel(c, r, inside);
      }
    }
    multiActive_ = true;
  } else if (multiActive_) {
    EndMultiSelection();
  } else {
    // A plain move deselects the old cell and clears its row mark.
    setSel(cc, cr, false);
    GridSlot& s = sheet_.SlotAt(cc, cr);
    if (s.state & slotstate::kRowMarked) {
      s.state &= static_cast<std::uint8_t>(~slotstate::kRowMarked);
      widget_.InvalidateCell(cc, cr);
    }
  }
  // The new cell is always selected if it is selectable, and the row marks follow.
  setSel(col, row, true);
  UpdateRowMarks();
}

void GridController::FocusTo(int col, int row, bool scroll) {
  GridModel& m = Model();
  // If the cell is already current nothing happens, not even a selection update.
  if (col == m.Col() && row == m.Row()) return;
  UpdateSelection(col, row);
  if (scroll) {
    // moving_ makes SelectCell refuse while FocusCell scrolls to the cell.
    moving_ = true;
    m.FocusCell(col, row);
    moving_ = false;
  } else {
    m.SetCurrent(col, row);
  }
  // StepFrom's fallback measures from this remembered position.
  navCol_ = m.Col();
  navRow_ = m.Row();
  widget_.RefreshPopupMenu(false);
}

bool GridController::FocusCell(int category, int label, std::int32_t index) {
  int c = 0, r = 0;
  if (!sheet_.FindSelectable(category, label, index, c, r)) return false;
  FocusTo(c, r, false);
  return true;
}

bool GridController::SelectCell(int col, int row) {
  // Refused during a scrolling FocusTo, for an unselectable cell, and for a row that is not
  // multi-selectable while a multi-selection is active.
  if (moving_) return false;
  if (!sheet_.IsSelectable(col, row)) return false;
  if (multiActive_ && !RowMultiSelectable(row)) return false;
  GridModel& m = Model();
  const int oldRow = m.Row();
  UpdateSelection(col, row);
  m.FocusCell(col, row);
  navCol_ = col;
  navRow_ = row;
  // When the row changes, both rows are repainted, except in popup mode; the open editor is closed
  // afterwards.
  if (oldRow != row && !sheet_.PopupMode()) {
    InvalidateRow(oldRow);
    InvalidateRow(row);
  }
  widget_.RefreshPopupMenu(false);
  widget_.CloseEditor(true);
  return true;
}

int GridController::ResolveOwner(int col, int row) const {
  while (col > 0 && sheet_.CellAt(col, row).BelongsLeft() && !sheet_.IsSelectable(col, row)) --col;
  return col;
}

void GridController::InvalidateRow(int row) {
  const GridModel& m = Model();
  // Rows outside the grid are ignored, so a row of -1 does nothing.
  if (row < 0 || row >= m.RowCount()) return;
  for (int c = 0; c < m.ColCount(); ++c) widget_.InvalidateCell(c, row);
}

// ---- stepping ------------------------------------------------------------------------

bool GridController::StepFrom(int& col, int& row, int dx, int dy) {
  const int cols = sheet_.ColCount(), rows = sheet_.RowCount();
  // Wrap-around applies only to single-cell steps in popup mode when the grid has no scroll bars.
  const bool wrap = std::abs(dx) <= 1 && std::abs(dy) <= 1 && sheet_.PopupMode() && !Model().HasScrollBars();
  int c = col, r = row;
  const int sx = Sign(dx), sy = Sign(dy);
  // At most cols x rows steps, enough to reach every cell; with wrap-around the search also stops
  // on coming back to the start. Example: in a 1 x 4 popup, a step down from row 3 wraps to row 0.
  for (int steps = 0; steps < cols * rows; ++steps) {
    c += sx;
    r += sy;
    if (wrap) {
      if (c < 0) c = cols - 1;
      if (c >= cols) c = 0;
      if (r < 0) r = rows - 1;
      if (r >= rows) r = 0;
      if (c == col && r == row) break;
    } else if (c < 0 || c >= cols || r < 0 || r >= rows) {
      break;
    }
    if (sheet_.IsSelectable(c, r)) {
      col = c;
      row = r;
      return true;
    }
  }
  // Popup mode has no fallback.
  if (sheet_.PopupMode()) return false;
  // Nothing on the straight line: the nearest selectable cell in the
  // following columns (rows), measured from the remembered position.
  if (sx != 0) {
    for (int x = col + sx; x >= 0 && x < cols; x += sx) {
      int best = -1;
      for (int y = 0; y < rows; ++y) {
        // Ties keep the earlier row, because only a strictly nearer row replaces it. Example: with
        // navRow_ 5 and rows 3 and 7 selectable, row 3 is chosen.
        if (sheet_.IsSelectable(x, y) && (best < 0 || std::abs(y - navRow_) < std::abs(best - navRow_)))
          best = y;
      }
      if (best >= 0) {
        col = x;
        row = best;
        return true;
      }
    }
  } else if (sy != 0) {
    for (int y = row + sy; y >= 0 && y < rows; y += sy) {
      int best = -1;
      for (int x = 0; x < cols; ++x) {
        if (sheet_.IsSelectable(x, y) && (best < 0 || std::abs(x - navCol_) < std::abs(best - navCol_)))
          best = x;
      }
      if (best >= 0) {
        col = best;
        row = y;
        return true;
      }
    }
  }
  return false;
}

void GridController::MoveBy(int dx, int dy) {
  if (!*alive_ || !sheet_.HasSlots()) return;
  // Horizontal movement wins: a diagonal request moves only in x.
  if (dx != 0) dy = 0;
  int col = Model().Col(), row = Model().Row();
  const int units = std::max(std::abs(dx), std::abs(dy));
  // Moves one unit at a time and stops at the first unit with nowhere to go. The remembered
  // position follows each step, so later fallbacks measure from it, and the final cell is then
  // scrolled into view.
  for (int i = 0; i < units; ++i) {
    if (!StepFrom(col, row, Sign(dx), Sign(dy))) break;
    navCol_ = col;
    navRow_ = row;
  }
  FocusTo(col, row, true);
}

bool GridController::NavigationKey(NavKey key, bool ctrlAlone) {
  switch (key) {
    case NavKey::PageUp: MoveBy(0, -kPageRows); return true;
    case NavKey::PageDown: MoveBy(0, kPageRows); return true;
    case NavKey::Home:
    // Home and End are consumed without moving.
    case NavKey::End: return true;
    case NavKey::Left:
    case NavKey::Right: {
      // At the edge of the grid the key goes to the cell's handler.
      const int c = Model().Col(), r = Model().Row();
      MoveBy(key == NavKey::Left ? -1 : 1, 0);
      // If the cell did not move, the grid edge was reached, and the key goes to the handler as a
      // virtual key.
      if (c == Model().Col() && r == Model().Row())
        Act(c, r, VirtualKey(key == NavKey::Left ? kVkLeft : kVkRight), 0);
      return true;
    }
    case NavKey::Up:
    case NavKey::Down:
      // Up and Down with Ctrl alone are consumed without moving.
      if (ctrlAlone) return true;
      MoveBy(0, key == NavKey::Up ? -1 : 1);
      return true;
    case NavKey::Tab:
    // Tab keys are left to the caller.
    case NavKey::Backtab: return false;
  }
  return false;
}

}  // namespace twk
