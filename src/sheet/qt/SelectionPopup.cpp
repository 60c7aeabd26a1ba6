/*
 * Implements the selection popup: Open closes any popup already open, builds a SelectionPopup
 * whose SheetView shows the list sheet in popup mode, sizes it, places it below the cell and gives
 * it focus. g_current tracks one popup at a time and clears itself when that window is deleted.
 * The window closes on Escape, on the grid's done callback, on kCommitEditors or when the owner's
 * grid model is destroyed, and it deletes itself whenever it hides.
 */
#include "sheet/qt/SelectionPopup.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "sheet/Labels.h"
#include "sheet/MessageBus.h"
#include "sheet/PopupPlacement.h"
#include "sheet/Sheet.h"
#include "sheet/qt/QtCanvas.h"
#include "sheet/qt/SheetView.h"
#include "sheet/qt/cuiGrid.h"
#include "text/TextStore.h"

namespace twk {

namespace {
// A QPointer becomes null when its popup is deleted, so Current never returns a freed window.
QPointer<SelectionPopup> g_current;
constexpr int kListLabel = Flex0;  // the cells of a selection list

Rect ToRect(const QRect& r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }
}  // namespace

SelectionPopup* SelectionPopup::Current() { return g_current.data(); }

SelectionPopup::SelectionPopup(CellAccessContext& ctx, QWidget* owner)
    : QWidget(owner, Qt::Popup | Qt::FramelessWindowHint) {
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName("SelectionPopup");
  setWindowTitle(ToQString(MainText().GetFirstLine("GI_Sys_AppTitle")));
  // Only the address is kept, to be compared with the values of kSheetDestroyed.
  if (ctx.ownerSheet != nullptr) ownerGrid_ = &ctx.ownerSheet->Grid();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  view_ = new SheetView(this, ctx.ownerSheet ? ctx.ownerSheet->Images() : nullptr);
  layout->addWidget(view_);
  if (MessageBus* bus = BusOrNull()) {
    // subscribed_ lets the destructor unsubscribe only when it actually subscribed.
    bus->Subscribe(&SelectionPopup::OnBus, this);
    subscribed_ = true;
  }
}

SelectionPopup::~SelectionPopup() {
  if (subscribed_) {
    if (MessageBus* bus = BusOrNull()) bus->Unsubscribe(&SelectionPopup::OnBus, this);
  }
}

void SelectionPopup::OnBus(void* self, const Message& m) {
  auto* p = static_cast<SelectionPopup*>(self);
  const bool ownerGone =
      m.type == msg::kSheetDestroyed &&
      (reinterpret_cast<const void*>(m.value1) == p->ownerGrid_ ||
       reinterpret_cast<const void*>(static_cast<std::intptr_t>(m.value2)) == p->ownerGrid_);
  if (ownerGone || m.type == msg::kCommitEditors) {
    // Cleared so that later messages no longer match the freed grid's address.
    if (ownerGone) p->ownerGrid_ = nullptr;
    p->close();
  }
}

SelectionPopup* SelectionPopup::Open(CellAccessContext& ctx, const std::string& listKey, int value) {
  if (g_current) g_current->close();
  auto* grid = dynamic_cast<cuiGrid*>(ctx.grid);
  // The owner is the grid's top-level window, or null when the context's grid is no cuiGrid.
  QWidget* owner = grid ? grid->window() : nullptr;
  auto* popup = new SelectionPopup(ctx, owner);
  g_current = popup;

  SheetView::OpenOptions options;
  options.popupMode = true;
  options.parentContext = &ctx;
  // The list's cells are requested, with the cell's current value as the focused index.
  options.requestedLabel = kListLabel;
  options.requestedIndex = value;
  if (ctx.ownerSheet != nullptr) {
    options.handler = ctx.ownerSheet->Handler();
    options.store = &ctx.ownerSheet->Store();
  }
  Sheet* sheet = popup->view_->Open(listKey, options);
  cuiGrid* g = popup->view_->Grid();
  if (sheet == nullptr || g == nullptr) {
    // On failure the popup is deleted on the event loop, and g_current clears when that happens.
    popup->deleteLater();
    return nullptr;
  }
  // The callback holds a QPointer, so a call after the popup is gone does nothing.
  QPointer<SelectionPopup> self = popup;
  g->SetPopupDone([self] {
    if (self) self->close();
  });

  QRect cell;
  // The current grid cell is the default; a non-empty ctx.cellRect, in viewport coordinates,
  // replaces it.
  if (grid != nullptr) cell = grid->GlobalCellRect(grid->Model().Col(), grid->Model().Row());
  if (grid != nullptr && !ctx.cellRect.IsEmpty()) {
    const QPoint tl = grid->viewport()->mapToGlobal(QPoint(ctx.cellRect.left, ctx.cellRect.top));
    cell = QRect(tl, QSize(ctx.cellRect.Width(), ctx.cellRect.Height()));
  }
  popup->Place(cell);
  popup->show();
  popup->activateWindow();
  g->setFocus(Qt::PopupFocusReason);
  g->ScrollHome();
  return popup;
}

void SelectionPopup::Place(const QRect& cell) {
  cuiGrid* g = view_->Grid();
  Sheet* sheet = view_->CurrentSheet();
  GridModel& m = sheet->Grid();
  // The screen under the cell's centre, else the primary screen, else a 1024 by 768 area.
  QScreen* screen = cell.isValid() ? QGuiApplication::screenAt(cell.center()) : nullptr;
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  const QRect work = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);

  // First without scroll bars, sized to show the whole grid (the window
  // has no margins of its own around the view).
  QSize want = view_->WholeGridSize();
  int bars = 0;
  // Example with a scroll bar extent of 16: a 300 by 900 grid on a 1040 pixel high work area
  // becomes 316 by 1040, with both bars always on.
  if (want.width() > work.width() || want.height() > work.height()) {
    m.SetScrollBars(ScrollBars::Both);
    g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    bars = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    want = QSize(std::min(want.width() + bars, work.width()), std::min(want.height() + bars, work.height()));
  }
  resize(want);
  layout()->activate();
  // The grid's client area until its resize event arrives with the show.
  m.SetClientSize(g->width() - bars, g->height() - bars);

  // Below the cell, moved inside the work area.
  const Point p = PopupPosition(ToRect(cell), Size{want.width(), want.height()}, ToRect(work));
  move(p.x, p.y);
}

void SelectionPopup::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QWidget::keyPressEvent(e);
}

void SelectionPopup::hideEvent(QHideEvent* e) {
  QWidget::hideEvent(e);
  // Losing activation hides a popup: it closes for good.
  if (testAttribute(Qt::WA_DeleteOnClose)) deleteLater();
}

void QtPopupOpener::OpenSelectionPopup(CellAccessContext& ctx, const std::string& listKey, int value) {
  SelectionPopup::Open(ctx, listKey, value);
}

void InstallQtPopupOpener() {
  static QtPopupOpener opener;
  // An opener that is already installed is kept.
  if (CurrentPopupOpener() == nullptr) SetPopupOpener(&opener);
}

}  // namespace twk
