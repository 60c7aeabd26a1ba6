/*
 * A Qt scroll area that draws a sheet's cells and turns keyboard, mouse, focus and message-bus
 * events into calls on its controller. Painting and scroll geometry come from the sheet's
 * GridModel. Each dirty cell goes to Sheet::PaintCell through the shared canvas. The scroll bars
 * are derived from the model, and scrollContentsBy writes their values back, with syncing_
 * preventing loops between the two. The popup menu is built lazily into popupRoot_ by a
 * MenuBuilder when the current cell has a popup key, and is mirrored into the Edit menu by bus
 * messages; its choices are queued to the event loop behind the controller's alive flag. A
 * QLineEdit, created on first use and filtered by this grid, edits cells inline and commits
 * through the controller.
 */
#include "sheet/qt/cuiGrid.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QThread>
#include <QTimer>
#include <QToolTip>
#include <algorithm>
#include <utility>

#include "app/qt/TForm1.h"
#include "data/Validation.h"
#include "sheet/CellMarkup.h"
#include "sheet/Labels.h"
#include "sheet/MessageBus.h"
#include "sheet/Sheet.h"

namespace twk {

namespace {

// Pixels either side of a column edge in the header rows that count as that column's border, for
// resizing and for fitting.
constexpr int kBorderSlop = 4;
// QLineEdit truncates longer text to this many characters, so a longer value handed to ShowEditor
// is shortened.
constexpr int kEditorMaxLength = 1024;
constexpr int kPopupMirrorLabel = 33;  // the menu item that mirrors the cell's popup items
// Interval of the timer that keeps stepping the selection while a drag stays beyond the viewport's
// edge.
constexpr int kDragScrollMs = 60;

}  // namespace

// The controller is built in the initializer list from the sheet and this grid, so it exists
// before any event arrives.
cuiGrid::cuiGrid(Sheet& sheet, QtCanvas& canvas, QWidget* parent)
    : QAbstractScrollArea(parent), sheet_(sheet), canvas_(canvas), controller_(sheet, *this) {
  setFrameShape(QFrame::NoFrame);
  setFocusPolicy(Qt::StrongFocus);
  // Mouse tracking delivers moves without a pressed button, which the border cursor and the hover
  // focus of popup mode need.
  viewport()->setMouseTracking(true);
  viewport()->setAutoFillBackground(false);
  // subscribed_ records whether a bus existed, so Detach unsubscribes only what was subscribed
  // here.
  if (MessageBus* bus = BusOrNull()) {
    bus->Subscribe(&cuiGrid::OnBus, this);
    subscribed_ = true;
  }
}

// Detach returns at once when already detached, so destroying a grid that Close already detached
// does no more work.
cuiGrid::~cuiGrid() { Detach(); }

GridModel& cuiGrid::Model() const { return sheet_.Grid(); }

// ---- bus ---------------------------------------------------------------------------

void cuiGrid::OnBus(void* self, const Message& m) {
  // A static bus callback: self is the pointer passed to Subscribe.
  auto* g = static_cast<cuiGrid*>(self);
  if (m.type == msg::kCommitEditors) {
    g->CloseEditor(true);
  } else if (m.type == msg::kRequestParentCell && m.mode == MessageMode::Request) {
    // The popup menu built by this grid asks for the cell it serves.
    if (g->builder_ && reinterpret_cast<MenuItem*>(m.value1) == &g->popupRoot_ && g->sheet_.HasSlots()) {
      // A menu that mirrors this grid's items is being offered for this cell.
      g->mirroredOffer_ = g->controller_.CurrentOffer();
      // The offer is captured before replying, so a later MenuClick from the mirrored Edit menu
      // runs with this cell's offer.
      if (MessageBus* bus = BusOrNull())
        bus->ReplyObject(g->sheet_.CellAt(g->Model().Col(), g->Model().Row()));
    }
  }
}

// ---- painting and geometry -------------------------------------------------------

void cuiGrid::paintEvent(QPaintEvent* e) {
  // A detached grid paints nothing; event() already swallows Paint, and this covers a direct call.
  if (!Attached()) return;
  QPainter p(viewport());
  const GridModel& m = Model();
  // The background is filled first; with no slots or during a build, only the background shows.
  p.fillRect(e->rect(), ToQColor(sheet_.BaseCell().color));
  if (!sheet_.HasSlots() || sheet_.Building()) return;
  canvas_.SetPainter(&p);
  const QRect dirty = e->rect();
  // Fixed columns are painted first, then the scrolled range LeftCol..LastVisibleCol; cells whose
  // rect is empty or misses the dirty area are skipped.
  auto paintRow = [&](int r) {
    for (int c = 0; c < m.FixedCols() && c < m.ColCount(); ++c) {
      const Rect rc = m.CellRect(c, r);
      if (!rc.IsEmpty() && dirty.intersects(QRect(rc.left, rc.top, rc.Width(), rc.Height())))
        sheet_.PaintCell(canvas_, c, r, rc);
    }
    for (int c = m.LeftCol(); c <= m.LastVisibleCol(); ++c) {
      const Rect rc = m.CellRect(c, r);
      if (!rc.IsEmpty() && dirty.intersects(QRect(rc.left, rc.top, rc.Width(), rc.Height())))
        sheet_.PaintCell(canvas_, c, r, rc);
    }
  };
  // Fixed rows first, then the scrolled rows; the painter is cleared from the canvas at the end so
  // it never keeps a pointer to this stack painter.
  for (int r = 0; r < m.FixedRows() && r < m.RowCount(); ++r) paintRow(r);
  for (int r = m.TopRow(); r <= m.LastVisibleRow(); ++r) paintRow(r);
  canvas_.SetPainter(nullptr);
}

// Example: in a row where cells 3 and 4 are Joined and cell 5 BelongsLeft, invalidating column 4
// walks first back to 2 and last on to 5, so columns 2 to 5 repaint.
void cuiGrid::InvalidateCell(int col, int row) {
  const GridModel& m = Model();
  // Coordinates outside the grid, or a sheet without slots, are ignored.
  if (!sheet_.HasSlots() || col < 0 || row < 0 || col >= m.ColCount() || row >= m.RowCount()) return;
  // A joined run paints as one: invalidate from its first cell to its last.
  int first = col, last = col;
  while (first > 0 && sheet_.CellAt(first, row).Joined()) --first;
  while (last + 1 < m.ColCount() && sheet_.CellAt(last + 1, row).Joined()) ++last;
  // A cell that belongs to its left neighbour follows its highlight.
  while (last + 1 < m.ColCount() && sheet_.CellAt(last + 1, row).BelongsLeft()) ++last;
  // The area is the union of the visible cell rects; when none is visible, no update is queued.
  QRect area;
  for (int c = first; c <= last; ++c) {
    const Rect r = m.CellRect(c, row);
    if (!r.IsEmpty()) area |= QRect(r.left, r.top, r.Width(), r.Height());
  }
  if (!area.isEmpty()) viewport()->update(area);
}

void cuiGrid::InvalidateAll() { viewport()->update(); }

// The scroll ranges are recomputed before the repaint, because the model's sizes or counts may
// have changed.
void cuiGrid::LayoutChanged() {
  SyncScrollBars();
  viewport()->update();
}

// Repaints the old and the new current cell; with kColorSelectLine and a row change, both whole
// rows repaint through the controller.
void cuiGrid::CurrentChanged(int oldCol, int oldRow) {
  InvalidateCell(oldCol, oldRow);
  InvalidateCell(Model().Col(), Model().Row());
  if (oldRow != Model().Row() && (sheet_.Flags() & sheetflag::kColorSelectLine)) {
    controller_.InvalidateRow(oldRow);
    controller_.InvalidateRow(Model().Row());
  }
}

void cuiGrid::resizeEvent(QResizeEvent* e) {
  QAbstractScrollArea::resizeEvent(e);
  // The model's client size is the viewport's, so visible scroll bars are already excluded from
  // it.
  Model().SetClientSize(viewport()->width(), viewport()->height());
}

// A nested call during a pass only marks resyncPending_; the loop then reruns, at most 3 passes,
// until a pass ends with no such request.
void cuiGrid::SyncScrollBars() {
  if (syncing_) {
    // A scroll bar that appears or goes resizes the client area meanwhile.
    resyncPending_ = true;
    return;
  }
  for (int pass = 0; pass < 3; ++pass) {
    resyncPending_ = false;
    SyncScrollBarsOnce();
    if (!resyncPending_) break;
  }
}

// syncing_ stays set for the whole pass, so setValue's scrollContentsBy does not write the values
// back into the model.
void cuiGrid::SyncScrollBarsOnce() {
  syncing_ = true;
  GridModel& m = Model();
  const ScrollBars sb = m.GetScrollBars();
  const bool horz = sb == ScrollBars::Both || sb == ScrollBars::Horizontal;
  const bool vert = sb == ScrollBars::Both || sb == ScrollBars::Vertical;
  setHorizontalScrollBarPolicy(horz ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(vert ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  // The last top-left position that still fills the client area.
  int maxLeft = m.FixedCols();
  {
    // Columns are summed from the last one backwards until they exceed the room. Example: room
    // 250, ColCount 10, one fixed column, widths 100 each: x reaches 300 at c=7, so maxLeft is 8
    // and the range is 0..7.
    const int room = m.ClientWidth() - m.FixedWidth();
    int x = 0;
    for (int c = m.ColCount() - 1; c >= m.FixedCols(); --c) {
      x += m.ColWidth(c);
      if (x > room) {
        maxLeft = std::min(c + 1, m.ColCount() - 1);
        break;
      }
    }
  }
  // The same walk for rows; if all scrollable rows fit, maxTop stays FixedRows and the range is 0.
  int maxTop = m.FixedRows();
  {
    const int room = m.ClientHeight() - m.FixedHeight();
    int y = 0;
    for (int r = m.RowCount() - 1; r >= m.FixedRows(); --r) {
      y += m.RowHeight(r);
      if (y > room) {
        maxTop = std::min(r + 1, m.RowCount() - 1);
        break;
      }
    }
  }
  // The range never excludes the current LeftCol/TopRow, so setValue is not clamped and the scroll
  // position is kept.
  maxLeft = std::max(maxLeft, m.LeftCol());
  maxTop = std::max(maxTop, m.TopRow());
  // A scroll bar's value counts scrollable columns or rows past the fixed ones; the page step is
  // the visible count, at least 1.
  horizontalScrollBar()->setRange(0, std::max(0, maxLeft - m.FixedCols()));
  horizontalScrollBar()->setPageStep(std::max(1, m.VisibleColCount()));
  horizontalScrollBar()->setValue(m.LeftCol() - m.FixedCols());
  verticalScrollBar()->setRange(0, std::max(0, maxTop - m.FixedRows()));
  verticalScrollBar()->setPageStep(std::max(1, m.VisibleRowCount()));
  verticalScrollBar()->setValue(m.TopRow() - m.FixedRows());
  syncing_ = false;
}

// A user scroll sets the model's top-left from both bar values. syncing_ stops this from
// re-entering SyncScrollBarsOnce.
void cuiGrid::scrollContentsBy(int, int) {
  if (syncing_) return;
  GridModel& m = Model();
  syncing_ = true;
  m.SetTopLeft(m.FixedCols() + horizontalScrollBar()->value(), m.FixedRows() + verticalScrollBar()->value());
  syncing_ = false;
  // An open editor is committed, because its cell has moved under it.
  if (EditorOpen()) CloseEditor(true);
  viewport()->update();
}

QRect cuiGrid::GlobalCellRect(int col, int row) const {
  const Rect r = Model().CellRect(col, row);
  // Maps the cell's viewport rect to screen coordinates for windows placed next to the cell.
  const QPoint tl = viewport()->mapToGlobal(QPoint(r.left, r.top));
  return QRect(tl, QSize(r.Width(), r.Height()));
}

// ---- the controller's needs ----------------------------------------------------------

Qt::KeyboardModifiers cuiGrid::Modifiers() const {
  // Inside key and mouse handlers, the event's own modifiers are used; otherwise the live keyboard
  // state is used.
  return haveEventMods_ ? eventMods_ : QApplication::keyboardModifiers();
}

// Either Shift or a held button makes a selection move extend rather than replace.
bool cuiGrid::SelectionExtending() const { return (Modifiers() & Qt::ShiftModifier) || buttonHeld_; }

// Repaints synchronously, then blocks the GUI thread for the pause; no events are processed during
// it.
void cuiGrid::ShowRepeatStep(int pauseMs) {
  viewport()->repaint();
  if (pauseMs > 0) QThread::msleep(static_cast<unsigned long>(pauseMs));
}

void cuiGrid::ScrollHome() {
  // The top-left is reset first, so ScrollIntoView then scrolls only as far as the current cell
  // needs.
  Model().SetTopLeft(0, 0);
  const int c = Model().Col(), r = Model().Row();
  Model().ScrollIntoView(c, r);
  SyncScrollBars();
}

// ---- keys ----------------------------------------------------------------------------

void cuiGrid::Detach() {
  // The controller is detached first so no more callbacks reach the sheet. Then the builder, the
  // bus subscription and the editor's filter are dropped.
  if (!Attached()) return;
  controller_.Detach();
  builder_.reset();
  if (subscribed_) {
    if (MessageBus* bus = BusOrNull()) bus->Unsubscribe(&cuiGrid::OnBus, this);
    subscribed_ = false;
  }
  if (editor_ != nullptr) editor_->removeEventFilter(this);
}

bool cuiGrid::event(QEvent* e) {
  // Until deletion, the listed input, paint, focus and resize events are consumed (returning
  // true); all others still reach the base class.
  if (!Attached()) {
    // Detached from its sheet, waiting for deletion: no more interaction.
    switch (e->type()) {
      case QEvent::Paint:
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove:
      case QEvent::FocusIn:
      case QEvent::FocusOut:
      case QEvent::Resize:
      case QEvent::Wheel:
      case QEvent::ContextMenu: return true;
      default: return QAbstractScrollArea::event(e);
    }
  }
  // Tab and Backtab move the keyboard focus to the next or previous
  // control of the window, as in any other control.
  return QAbstractScrollArea::event(e);
}

bool cuiGrid::viewportEvent(QEvent* e) {
  // A tooltip shows only over a bound cell with a mark reason, and is tied to that cell's rect so
  // it hides when the mouse leaves the cell. Otherwise any tooltip is hidden.
  if (e->type() == QEvent::ToolTip && Attached() && sheet_.HasSlots()) {
    const auto* help = static_cast<QHelpEvent*>(e);
    int c = 0, r = 0;
    std::string why;
    if (Model().CellAt(Point{help->pos().x(), help->pos().y()}, c, r)) {
      const CellDescriptor& cell = sheet_.CellAt(c, r);
      if (cell.Bound()) why = MarkReason(cell.category, cell.label, cell.index);
    }
    if (why.empty()) {
      QToolTip::hideText();
    } else {
      const Rect rc = Model().CellRect(c, r);
      QToolTip::showText(help->globalPos(), QString::fromLatin1(why), viewport(),
                         QRect(rc.left, rc.top, rc.Width(), rc.Height()));
    }
    // Tooltip events end here either way, so the base class shows nothing.
    return true;
  }
  return QAbstractScrollArea::viewportEvent(e);
}

void cuiGrid::ClearStatus() {
  // Sends an empty status text, clearing the status line.
  if (MessageBus* bus = BusOrNull()) bus->SendText(msg::kStatusText, clWindowText, clBtnFace, "");
}

// Returns true when the key was handled here. The flag passed to NavigationKey is true only when
// Ctrl is the one modifier among Ctrl, Shift and Alt: Ctrl+Home gives true, Ctrl+Shift+Home gives
// false.
bool cuiGrid::GridKey(int key, Qt::KeyboardModifiers mods) {
  static constexpr std::pair<int, NavKey> kKeys[] = {
      {Qt::Key_Left, NavKey::Left},     {Qt::Key_Right, NavKey::Right},
      {Qt::Key_Up, NavKey::Up},         {Qt::Key_Down, NavKey::Down},
      {Qt::Key_PageUp, NavKey::PageUp}, {Qt::Key_PageDown, NavKey::PageDown},
      {Qt::Key_Home, NavKey::Home},     {Qt::Key_End, NavKey::End},
      {Qt::Key_Tab, NavKey::Tab},       {Qt::Key_Backtab, NavKey::Backtab},
  };
  for (const auto& [qtKey, nav] : kKeys) {
    if (key == qtKey)
      return controller_.NavigationKey(
          nav, (mods & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier)) == Qt::ControlModifier);
  }
  // Function keys become 1-based numbers: F5 gives 5.
  if (key >= Qt::Key_F1 && key <= Qt::Key_F12) {
    controller_.FunctionKey(key - Qt::Key_F1 + 1);
    return true;
  }
  return false;
}

void cuiGrid::keyPressEvent(QKeyEvent* e) {
  // Without slots, or while disabled, keys are dropped.
  if (!sheet_.HasSlots() || !isEnabled()) return;
  if (EditorOpen()) {
    // A key the inline editor leaves alone (a bare Shift, Ctrl, Alt or Caps
    // Lock, a function key) travels up to the grid: it belongs to the
    // editor all the same and must not close it.
    e->accept();
    return;
  }
  // Ignoring Escape lets it propagate to the popup window.
  if (sheet_.PopupMode() && e->key() == Qt::Key_Escape) {
    e->ignore();  // the popup window closes
    return;
  }
  const Qt::KeyboardModifiers modifiers =
      e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
  // Outside popup mode, the Menu key and Shift+F10 open the cell's menu; other modifiers on F10
  // don't.
  if (!sheet_.PopupMode() &&
      (e->key() == Qt::Key_Menu || (e->key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier))) {
    ShowPopupMenuAtCurrentCell();
    return;
  }
  // Sets eventMods_ for this handler; the destructor clears haveEventMods_ on every return path,
  // early ones included.
  struct Mods {
    cuiGrid& g;
    Mods(cuiGrid& grid, Qt::KeyboardModifiers m) : g(grid) {
      g.eventMods_ = m;
      g.haveEventMods_ = true;
    }
    ~Mods() { g.haveEventMods_ = false; }
  } mods(*this, e->modifiers());
  CloseEditor(true);
  ClearStatus();
  // Popup shortcuts are tried before navigation, so a menu item's shortcut wins over a grid key.
  if (PopupShortcut(e)) return;
  if (GridKey(e->key(), e->modifiers())) return;
  int ch = -1;
  switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: ch = kKeyEnter; break;
    case Qt::Key_Backspace: ch = 8; break;
    case Qt::Key_Escape: ch = 27; break;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      // Tab reaches here only when NavigationKey refused it; ignoring it hands it to the parent.
      e->ignore();  // no other control to go to
      return;
    default: {
      const QString t = e->text();
      // Only the first character is used, and only when it is in the range 1..255; other text goes
      // to the base class.
      if (!t.isEmpty() && t.at(0).unicode() > 0 && t.at(0).unicode() < 256) ch = t.at(0).unicode();
      break;
    }
  }
  if (ch > 0)
    controller_.CharKey(ch);
  else
    QAbstractScrollArea::keyPressEvent(e);
}

// ---- mouse -----------------------------------------------------------------------------

bool cuiGrid::HeaderBorderAt(const QPoint& p, int& col) const {
  // Column borders are found only when the model allows column sizing, and only in the header
  // rows.
  const GridModel& m = Model();
  if (!m.ColSizing()) return false;
  if (p.y() < 0 || p.y() >= m.FixedHeight()) return false;  // header rows only
  int c = 0, r = 0;
  // Outside every cell, a point within kBorderSlop right of the last visible scrollable column's
  // edge counts as that column's border.
  if (!m.CellAt(Point{p.x(), p.y()}, c, r)) {
    // Just beyond the last column: its right border.
    const int last = m.LastVisibleCol();
    const Rect lr = m.CellRect(last, 0);
    if (last >= m.FixedCols() && !lr.IsEmpty() && p.x() >= lr.right && p.x() < lr.right + kBorderSlop) {
      col = last;
      return true;
    }
    return false;
  }
  if (c < m.FixedCols()) return false;
  // Example: for a cell spanning x 100..180, x of 176 or more hits its own border. x below 104
  // hits the border of the nearest scrollable column to the left whose width is above zero.
  const Rect rc = m.CellRect(c, r);
  if (p.x() >= rc.right - kBorderSlop) {
    col = c;
    return true;
  }
  if (p.x() < rc.left + kBorderSlop) {
    for (int x = c - 1; x >= m.FixedCols(); --x) {
      if (m.ColWidth(x) > 0) {
        col = x;
        return true;
      }
    }
  }
  return false;
}

void cuiGrid::mousePressEvent(QMouseEvent* e) {
  if (!sheet_.HasSlots()) return;
  // The event's modifiers stay in force until Reset's destructor clears haveEventMods_ at scope
  // end.
  eventMods_ = e->modifiers();
  haveEventMods_ = true;
  struct Reset {
    bool& b;
    ~Reset() { b = false; }
  } reset{haveEventMods_};
  const QPoint p = e->position().toPoint();
  int c = 0, r = 0;
  if (e->button() == Qt::RightButton) {
    // With a multiple selection, the right button keeps that selection and opens the menu at once.
    if (controller_.MultiSelectionActive()) {
      ShowPopupMenu(p);
      return;
    }
    if (Model().CellAt(Point{p.x(), p.y()}, c, r)) {
      // The click is redirected to the owning cell; the menu opens only if that cell is current
      // already or selecting it succeeded.
      c = controller_.ResolveOwner(c, r);
      const bool already = c == Model().Col() && r == Model().Row();
      if (already || controller_.SelectCell(c, r)) ShowPopupMenu(p);
    }
    return;
  }
  int border = -1;
  // A left press on a header border starts a column resize; the start x and width are the base for
  // mouseMoveEvent.
  if (e->button() == Qt::LeftButton && HeaderBorderAt(p, border)) {
    buttonHeld_ = true;
    resizeCol_ = border;
    resizeStartX_ = p.x();
    resizeStartWidth_ = Model().ColWidth(border);
    return;
  }
  // The click itself moves the focus as a plain move (Shift extends);
  // while the button stays down, moves extend the selection.
  pressMovedFocus_ = false;
  if (Model().CellAt(Point{p.x(), p.y()}, c, r)) {
    c = controller_.ResolveOwner(c, r);
    // pressMovedFocus_ records that this press moved the focus, so the double click that may
    // follow does not act on the new cell.
    if (c != Model().Col() || r != Model().Row()) pressMovedFocus_ = controller_.SelectCell(c, r);
  }
  buttonHeld_ = true;
}

void cuiGrid::mouseReleaseEvent(QMouseEvent* e) {
  const bool wasHeld = buttonHeld_;
  buttonHeld_ = false;
  if (dragScroll_ != nullptr) dragScroll_->stop();
  // Ending a resize reports the new widths once more and recomputes the scroll ranges, which
  // depend on the widths.
  if (resizeCol_ >= 0) {
    resizeCol_ = -1;
    sheet_.ColumnWidthsChanged();
    SyncScrollBars();
    viewport()->update();
    return;
  }
  // In popup mode, releasing the left button on the current cell acts as a double click, so one
  // click chooses.
  if (wasHeld && sheet_.PopupMode() && e->button() == Qt::LeftButton) {
    int c = 0, r = 0;
    const QPoint p = e->position().toPoint();
    if (Model().CellAt(Point{p.x(), p.y()}, c, r) && c == Model().Col() && r == Model().Row())
      controller_.Act(c, r, kKeyDoubleClick, 0);
  }
}

void cuiGrid::mouseDoubleClickEvent(QMouseEvent* e) {
  if (!sheet_.HasSlots() || e->button() != Qt::LeftButton) return;
  const QPoint p = e->position().toPoint();
  int border = -1;
  // A double click on a header border sizes that column to its content.
  if (HeaderBorderAt(p, border)) {
    FitColumn(border);
    return;
  }
  int c = 0, r = 0;
  if (!Model().CellAt(Point{p.x(), p.y()}, c, r)) return;
  c = controller_.ResolveOwner(c, r);
  // The first click of a double click on another cell only moved the focus.
  if (pressMovedFocus_) {
    pressMovedFocus_ = false;
    return;
  }
  if (c == Model().Col() && r == Model().Row())
    controller_.Act(c, r, kKeyDoubleClick, 0);
  else
    controller_.SelectCell(c, r);
}

void cuiGrid::mouseMoveEvent(QMouseEvent* e) {
  const QPoint p = e->position().toPoint();
  if (resizeCol_ >= 0) {
    // The width follows the drag, floored at 0. Example: start width 80, pressed at x 200, now at
    // 170 gives 50.
    Model().SetColWidth(resizeCol_, std::max(0, resizeStartWidth_ + p.x() - resizeStartX_));
    sheet_.ColumnWidthsChanged();
    viewport()->update();
    return;
  }
  int border = -1;
  viewport()->setCursor(HeaderBorderAt(p, border) ? Qt::SplitHCursor : Qt::ArrowCursor);
  if (buttonHeld_ && (e->buttons() & Qt::LeftButton)) {
    // Beyond the edge the sheet steps in the direction of the mouse
    // (a column step wins over a row step).
    const QRect area = viewport()->rect();
    // The direction is -1, 0 or 1 on one axis only: a horizontal overshoot sets dragDy_ to 0.
    dragDx_ = p.x() < area.left() ? -1 : p.x() > area.right() ? 1 : 0;
    dragDy_ = dragDx_ != 0 ? 0 : p.y() < area.top() ? -1 : p.y() > area.bottom() ? 1 : 0;
    if (dragDx_ != 0 || dragDy_ != 0) {
      if (dragScroll_ == nullptr) {
        dragScroll_ = new QTimer(this);
        connect(dragScroll_, &QTimer::timeout, this, [this] { DragScrollStep(); });
      }
      // The timer is created once and reused; it starts only if it isn't running, so repeated
      // moves don't restart its interval.
      if (!dragScroll_->isActive()) dragScroll_->start(kDragScrollMs);
    } else if (dragScroll_ != nullptr) {
      dragScroll_->stop();
    }
    // Outside popup mode, a drag inside the viewport extends the selection to the owning cell
    // under the mouse.
    if (dragDx_ == 0 && dragDy_ == 0 && !sheet_.PopupMode()) {
      // Inside: the drag extends the selection to the cell under the mouse.
      int c = 0, r = 0;
      if (Model().CellAt(Point{p.x(), p.y()}, c, r) && (c != Model().Col() || r != Model().Row()))
        controller_.SelectCell(controller_.ResolveOwner(c, r), r);
    }
  }
  // In popup mode the focus follows the hovered cell, once per cell change, and only onto
  // selectable cells.
  if (sheet_.PopupMode() && !EditorOpen()) {
    int c = 0, r = 0;
    if (Model().CellAt(Point{p.x(), p.y()}, c, r) && (c != lastMouseCol_ || r != lastMouseRow_)) {
      lastMouseCol_ = c;
      lastMouseRow_ = r;
      if (sheet_.IsSelectable(c, r)) controller_.FocusTo(c, r, true);
    }
  }
}

void cuiGrid::DragScrollStep() {
  // The timer stops itself when detached, when the button is up, or when the pointer is back
  // inside.
  if (!Attached() || !buttonHeld_ || (dragDx_ == 0 && dragDy_ == 0)) {
    if (dragScroll_ != nullptr) dragScroll_->stop();
    return;
  }
  controller_.MoveBy(dragDx_, dragDy_);
}

void cuiGrid::FitColumn(int col) {
  GridModel& m = Model();
  int width = 0;
  const double scale = sheet_.PrintScale();
  for (int r = 0; r < m.RowCount(); ++r) {
    CellDescriptor& cell = sheet_.CellAt(col, r);
    std::string text;
    int room = 0;
    // A header cell whose right neighbour is Joined is skipped, since its text spans more than
    // this column.
    if (r < m.FixedRows()) {
      if (col + 1 < m.ColCount() && sheet_.CellAt(col + 1, r).Joined()) continue;
      text = twk::DisplayTextOf(cell);
    } else {
      text = controller_.DisplayTextOf(cell, 0);
      // Data cells add the room the sheet keeps for a mark beside the value.
      room = sheet_.MarkRoom(cell);  // a flagged value stays readable
    }
    canvas_.SetFont(cell.font ? *cell.font : sheet_.BaseFont());
    width = std::max(width, canvas_.TextExtent(text).cx + room);
  }
  // Adds 8 pixels scaled by the print scale, rounded. Example: widest text 120 at scale 1 gives
  // 128.
  m.SetColWidth(col, static_cast<int>(width + 8 * scale + 0.5));
  sheet_.ColumnWidthsChanged();
  SyncScrollBars();
  viewport()->update();
}

// ---- focus -----------------------------------------------------------------------------

namespace {
// Opening a menu (the menu bar's, by the mouse or by Alt, or the cell's own)
// or a popup window takes the focus only while it is open: the grid keeps
// its popup menu, so that the Edit menu mirrors the current cell's items
// however it is opened, and their choice still finds them.
bool MenuFocusReason(Qt::FocusReason r) { return r == Qt::PopupFocusReason || r == Qt::MenuBarFocusReason; }
}  // namespace

// A focus back from a menu or popup keeps the built menu; any other focus-in forces a rebuild.
void cuiGrid::focusInEvent(QFocusEvent* e) {
  Model().SetHasFocus(true);
  RefreshPopupMenu(!MenuFocusReason(e->reason()));
  viewport()->update();
  QAbstractScrollArea::focusInEvent(e);
}

void cuiGrid::focusOutEvent(QFocusEvent* e) {
  // Losing focus to a menu keeps the menu and the focus state; any other loss drops the builder
  // and removes the mirrored Edit items.
  if (!MenuFocusReason(e->reason())) {
    Model().SetHasFocus(false);
    if (builder_) {
      builder_.reset();
      // Clearing the last cell and key makes the next RefreshPopupMenu rebuild.
      lastPopupCell_ = nullptr;
      lastPopupKey_.clear();
      if (MessageBus* bus = BusOrNull()) {
        bus->Send(msg::kRemoveMirroredItems, 0, kPopupMirrorLabel);
        bus->Send(msg::kRefreshMenuStates, 0, 0);
      }
    }
    viewport()->update();
  }
  QAbstractScrollArea::focusOutEvent(e);
}

void cuiGrid::contextMenuEvent(QContextMenuEvent* e) {
  // The right button opens the menu when it goes down; the keyboard's
  // request (the Menu key) opens it at the current cell. Either way the
  // request ends here (the main window would offer its toolbar menu).
  if (e->reason() == QContextMenuEvent::Keyboard && !sheet_.PopupMode()) ShowPopupMenuAtCurrentCell();
  // Accepting stops the request from reaching the main window.
  e->accept();
}

// ---- popup menu ------------------------------------------------------------------------

void cuiGrid::RefreshPopupMenu(bool force) {
  // Nothing is done while printing, without focus or without slots.
  if (sheet_.Printing() || !hasFocus() || !sheet_.HasSlots()) return;
  MessageBus* bus = BusOrNull();
  const CellDescriptor* cell = &sheet_.CellAt(Model().Col(), Model().Row());
  const std::string* key = PopupMenuKeyOf(*cell);
  if (cell != lastPopupCell_ || force) {
    lastPopupCell_ = cell;
    // Unless forced, a new cell whose key equals the last one keeps the current builder and only
    // refreshes the menu states.
    if (!force && (key == nullptr || *key == lastPopupKey_)) {
      if (bus) bus->Send(msg::kRefreshMenuStates, 0, 0);
      return;
    }
    lastPopupKey_ = key ? *key : std::string();
    // A rebuild drops the old builder and its mirrored items first, then builds the new tree into
    // popupRoot_ and announces it with the builder's address.
    builder_.reset();
    if (bus) bus->Send(msg::kRemoveMirroredItems, 0, kPopupMirrorLabel);
    if (key != nullptr && bus != nullptr) {
      builder_ = std::make_unique<MenuBuilder>(this, &popupRoot_, sheet_.Store(), *key, &cuiGrid::MenuClick,
                                               this, *bus, sheet_.Handler(), controller_.Alive());
      builder_->Build();
      bus->SendText(msg::kAddPopupItems, reinterpret_cast<std::intptr_t>(builder_.get()), kPopupMirrorLabel,
                    *key);
    }
  }
  if (bus) bus->Send(msg::kRefreshMenuStates, 0, 0);
}

// The Edit menu's mirrored items (and a direct click of an item).
void cuiGrid::MenuClick(void* self, const CellDescriptor& cell) {
  auto* g = static_cast<cuiGrid*>(self);
  // The mirrored Edit items use the offer captured when the menu asked for its parent cell.
  g->QueuePopupCommand(cell.label, g->mirroredOffer_);
}

void cuiGrid::QueuePopupCommand(int label, const PopupOffer& offer) {
  const std::shared_ptr<bool> alive = controller_.Alive();
  // Deferred to the event loop; the alive flag skips the command if the controller died meanwhile,
  // and `this` as context drops it if the grid is deleted.
  QTimer::singleShot(0, this, [this, alive, label, offer] {
    if (*alive) controller_.RunPopupCommand(label, offer);
  });
}

namespace {

using ChooseFn = std::function<void(int label)>;

void FillMenu(QMenu& menu, MenuItem& item, const ChooseFn& choose) {
  for (int i = 0; i < item.Count(); ++i) {
    MenuItem* child = item.Child(i);
    // Invisible items are skipped; a "-" caption becomes a separator; items with children become
    // submenus and recurse.
    if (!child->visible) continue;
    if (child->caption == "-") {
      menu.addSeparator();
      continue;
    }
    QString caption = ToQString(child->caption);
    if (child->Count() > 0) {
      QMenu* sub = menu.addMenu(caption);
      sub->setEnabled(child->enabled);
      FillMenu(*sub, *child, choose);
      continue;
    }
    // The text after a tab is drawn by QMenu as the shortcut column.
    if (!child->shortcut.empty()) caption += '\t' + ToQString(child->shortcut);
    QAction* a = menu.addAction(caption);
    a->setEnabled(child->enabled);
    a->setCheckable(child->checked);
    a->setChecked(child->checked);
    // Bound to the command's label, never to the item (the menu closes and
    // the grid may rebuild its items before the choice arrives).
    const int label = child->cell != nullptr ? child->cell->label : 0;
    QObject::connect(a, &QAction::triggered, &menu, [choose, label] { choose(label); });
  }
}

// The item of a menu tree whose shortcut is this key combination.
const MenuItem* ItemWithShortcut(const MenuItem& item, const QKeySequence& keys) {
  // Depth-first, in child order; the first item with a cell whose shortcut parses to the same
  // sequence wins.
  for (int i = 0; i < item.Count(); ++i) {
    const MenuItem* child = item.Child(i);
    if (!child->shortcut.empty() && child->cell != nullptr &&
        QKeySequence::fromString(ToQString(child->shortcut)) == keys)
      return child;
    if (const MenuItem* deeper = ItemWithShortcut(*child, keys)) return deeper;
  }
  return nullptr;
}

}  // namespace

void cuiGrid::ShowPopupMenu(const QPoint& pos) {
  // The builder is created on demand; RefreshStates may run handlers that detach the grid, so both
  // are checked again afterwards.
  if (!builder_) RefreshPopupMenu(true);
  if (!builder_) return;
  builder_->RefreshStates(&popupRoot_);
  if (!Attached() || !builder_) return;
  // Not a child of the grid: a choice may close the sheet while the menu
  // winds up. It goes once it has closed.
  auto* menu = new QMenu();
  menu->setObjectName("CellPopupMenu");
  QObject::connect(menu, &QMenu::aboutToHide, menu, &QObject::deleteLater);
  const PopupOffer offer = controller_.CurrentOffer();
  QPointer<cuiGrid> self(this);
  FillMenu(*menu, popupRoot_, [self, offer](int label) {
    if (self) self->QueuePopupCommand(label, offer);
  });
  // An empty menu is deleted without being shown.
  if (menu->isEmpty()) {
    delete menu;
    return;
  }
  menu->popup(viewport()->mapToGlobal(pos));
}

void cuiGrid::ShowPopupMenuAtCurrentCell() {
  if (!sheet_.HasSlots()) return;
  const Rect r = Model().CellRect(Model().Col(), Model().Row());
  // Below the cell's left part, as a right click into it would open it.
  const QPoint at = r.IsEmpty() ? QPoint(0, 0) : QPoint(r.left + std::min(8, r.Width() / 2), r.bottom);
  ShowPopupMenu(at);
}

bool cuiGrid::PopupShortcut(const QKeyEvent* e) {
  // Popup mode has no shortcuts; the key is left to the grid.
  if (sheet_.PopupMode()) return false;
  if (!builder_) RefreshPopupMenu(true);
  if (!builder_) return false;
  const MenuItem* item = ItemWithShortcut(popupRoot_, QKeySequence(e->keyCombination()));
  // "Edit..." is the Enter key itself, which the grid hands on as such.
  if (item == nullptr || item->cell->label == CL_PMenu_Edit) return false;
  // The label is read before RefreshStates, which may rebuild the items; the item is then looked
  // up again in the new tree.
  const int label = item->cell->label;
  builder_->RefreshStates(&popupRoot_);
  if (!Attached() || !builder_) return true;
  item = ItemWithShortcut(popupRoot_, QKeySequence(e->keyCombination()));
  // A command the menu shows disabled (Paste with nothing copied) does
  // nothing from the keyboard either.
  if (item != nullptr && item->visible && item->enabled)
    controller_.RunPopupCommand(label, controller_.CurrentOffer());
  // A matched shortcut consumes the key even when its item is disabled.
  return true;
}

// ---- inline editor ---------------------------------------------------------------------

bool cuiGrid::EditorOpen() const { return editor_ != nullptr && editor_->isVisible(); }

void cuiGrid::ShowEditor(int col, int row, const Rect& r, const std::string& text, int selStart,
                         int selLength) {
  // The editor is created on first use as a frameless child of the viewport, filtered by this
  // grid.
  if (editor_ == nullptr) {
    editor_ = new QLineEdit(viewport());
    editor_->setFrame(false);
    editor_->setMaxLength(kEditorMaxLength);
    editor_->installEventFilter(this);
    editor_->hide();
  }
  const CellDescriptor& cell = sheet_.CellAt(col, row);
  const Font& f = cell.font ? *cell.font : sheet_.BaseFont();
  const QFont qf = ToQFont(f, font());
  editor_->setFont(qf);
  const int textHeight = QFontMetrics(qf).height() + 2;
  QRect g(r.left, r.top, r.Width(), r.Height());
  // A cell taller than the text gets an editor of text height, placed by the cell's vertical
  // alignment. Example: cell height 30, text height 18, middle gives top+6.
  if (textHeight < r.Height()) {
    int top = r.top;
    if (cell.VAlignment() == kAlignMiddle)
      top = r.top + (r.Height() - textHeight) / 2;
    else if (cell.VAlignment() == kAlignBottom)
      top = r.bottom - 1 - textHeight;
    g = QRect(r.left, top, r.Width(), textHeight);
  }
  editor_->setGeometry(g);
  editor_->setText(ToQString(text));
  const int len = static_cast<int>(editor_->text().size());
  // The selection is clamped to the text. Example: length 5, selStart 7, selLength 3 gives start
  // 5, length 0, caret at 5.
  const int start = std::clamp(selStart, 0, len);
  editor_->setSelection(start, std::clamp(selLength, 0, len - start));
  if (selLength <= 0) editor_->setCursorPosition(start);
  editor_->setModified(false);
  editCol_ = col;
  editRow_ = row;
  sheet_.SetEditorVisible(true);
  editor_->show();
  editor_->setFocus(Qt::OtherFocusReason);
}

// closingEditor_ blocks the FocusOut filter from committing a second time while hiding moves the
// focus.
void cuiGrid::CloseEditor(bool commit) {
  if (!EditorOpen() || closingEditor_) return;
  closingEditor_ = true;
  const std::string text = FromQString(editor_->text());
  const int col = editCol_, row = editRow_;
  const bool hadFocus = editor_->hasFocus();
  editor_->hide();
  sheet_.SetEditorVisible(false);
  if (hadFocus) setFocus(Qt::OtherFocusReason);
  closingEditor_ = false;
  InvalidateCell(col, row);
  // The commit comes last, after the editor state is reset, so the controller may reopen the
  // editor or rebuild the sheet.
  if (commit && col >= 0 && row >= 0) controller_.CommitEdit(col, row, text);
}

bool cuiGrid::eventFilter(QObject* watched, QEvent* e) {
  // Only the editor's events are handled, and only while attached.
  if (watched != editor_ || !Attached()) return QAbstractScrollArea::eventFilter(watched, e);
  if (e->type() == QEvent::FocusOut) {
    // Focus leaving the editor commits its text but doesn't pull the focus back to the grid.
    if (!closingEditor_ && EditorOpen()) {
      // Leaving the editor commits it (the focus stays where it went).
      closingEditor_ = true;
      const std::string text = FromQString(editor_->text());
      editor_->hide();
      sheet_.SetEditorVisible(false);
      closingEditor_ = false;
      InvalidateCell(editCol_, editRow_);
      controller_.CommitEdit(editCol_, editRow_, text);
    }
    return false;
  }
  if (e->type() != QEvent::KeyPress) return false;
  auto* k = static_cast<QKeyEvent*>(e);
  ClearStatus();
  switch (k->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: CloseEditor(true); return true;
    case Qt::Key_Up:
    case Qt::Key_Down: {
      // The commit may destroy the controller, so the move runs only while the alive flag still
      // holds.
      const std::shared_ptr<bool> alive = controller_.Alive();
      CloseEditor(true);
      if (*alive) controller_.MoveBy(0, k->key() == Qt::Key_Up ? -1 : 1);
      return true;
    }
    // Escape discards the text: it hides without committing and returns the focus to the grid.
    case Qt::Key_Escape:
      closingEditor_ = true;
      editor_->hide();
      sheet_.SetEditorVisible(false);
      setFocus(Qt::OtherFocusReason);
      closingEditor_ = false;
      InvalidateCell(editCol_, editRow_);
      return true;
    case Qt::Key_PageUp:
    // Paging commits first, then pages through GridKey with the key's modifiers, if the controller
    // survived.
    case Qt::Key_PageDown: {
      const std::shared_ptr<bool> alive = controller_.Alive();
      CloseEditor(true);
      if (*alive) GridKey(k->key(), k->modifiers());
      return true;
    }
    // All other keys stay with the line edit.
    default: return false;
  }
}

}  // namespace twk
