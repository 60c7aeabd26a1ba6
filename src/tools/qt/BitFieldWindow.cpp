/*
 * Hosts the bit-field edit in a Qt popup. Open ends any window still open, builds a new one over
 * the byte cell, loads the generated sheet into its private store and opens it with
 * HandleBitFieldLabel bound to the window's BitFieldEdit. Buttons, Enter and Escape, bus messages
 * and hiding all pass the edit's answer to Finish; since the edit answers Apply or Discard only
 * once, the byte reaches its cell at most once. Apply replays the kept copy of the byte cell's
 * context through that sheet's own handler.
 */
#include "tools/qt/BitFieldWindow.h"

#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>
#include <string>

#include "sheet/CellActions.h"
#include "sheet/Labels.h"
#include "sheet/MessageBus.h"
#include "sheet/PopupPlacement.h"
#include "sheet/Sheet.h"
#include "sheet/qt/SheetView.h"
#include "sheet/qt/cuiGrid.h"

namespace twk {

namespace {
// The QPointer turns null once the window is destroyed, so Current never returns a deleted window.
QPointer<BitFieldWindow> g_current;
constexpr int kBevel = 2;
constexpr int kBorder = 5;      // around the sheet and the buttons
constexpr int kOkToCancel = 8;  // between OK and Cancel
constexpr int kKeySpace = ' ';

// Right and bottom are left + width and top + height, one past QRect's right() and bottom().
Rect ToRect(const QRect& r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }
}  // namespace

BitFieldWindow* BitFieldWindow::Current() { return g_current.data(); }

// The edit's owner is the address of the owner sheet's grid, matched against kSheetDestroyed; null
// without an owner sheet.
BitFieldWindow::BitFieldWindow(CellAccessContext& ctx, int value, QWidget* owner)
    : QWidget(owner, Qt::Popup | Qt::FramelessWindowHint),
      edit_(value, ctx.ownerSheet != nullptr ? &ctx.ownerSheet->Grid() : nullptr),
      owner_(ctx) {
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName("BitFieldWindow");
  // The context is a copy: what pointed into the caller's frame goes.
  owner_.parent = nullptr;
  owner_.canvas = nullptr;
  // The cell rectangle is mapped from viewport to global coordinates for Place; without a cuiGrid
  // or with an empty rectangle cellGlobal_ stays a null QRect and Place uses the primary screen.
  auto* grid = dynamic_cast<cuiGrid*>(ctx.grid);
  if (grid != nullptr && !ctx.cellRect.IsEmpty()) {
    const QPoint tl = grid->viewport()->mapToGlobal(QPoint(ctx.cellRect.left, ctx.cellRect.top));
    cellGlobal_ = QRect(tl, QSize(ctx.cellRect.Width(), ctx.cellRect.Height()));
  }
  // The store must hold the sheet text before Open hands it to the view.
  store_.SetLines(BitFieldSheetLines());

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* raised = new QFrame(this);
  raised->setFrameStyle(QFrame::Panel | QFrame::Raised);
  raised->setLineWidth(kBevel);
  auto* raisedLayout = new QVBoxLayout(raised);
  raisedLayout->setContentsMargins(kBevel, kBevel, kBevel, kBevel);
  raisedLayout->setSpacing(0);
  auto* sheetPanel = new QWidget(raised);
  auto* sheetLayout = new QVBoxLayout(sheetPanel);
  sheetLayout->setContentsMargins(kBorder, kBorder, kBorder, kBorder);
  view_ = new SheetView(sheetPanel, nullptr);
  view_->setObjectName("BitFieldView");
  sheetLayout->addWidget(view_);
  raisedLayout->addWidget(sheetPanel);
  auto* buttons = new QHBoxLayout;
  buttons->setContentsMargins(kBorder, kBorder, kBorder, kBorder);
  buttons->setSpacing(kOkToCancel);
  buttons->addStretch(1);
  ok_ = new QPushButton(QString::fromLatin1(MainText().GetLine("GI_AppInd_Button_OkCancel", 0)), raised);
  cancel_ = new QPushButton(QString::fromLatin1(MainText().GetLine("GI_AppInd_Button_OkCancel", 1)), raised);
  ok_->setObjectName("BitFieldOk");
  cancel_->setObjectName("BitFieldCancel");
  ok_->setDefault(true);
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);
  raisedLayout->addLayout(buttons);
  layout->addWidget(raised);
  // A later click, once the edit has ended, gives None and Finish does nothing.
  connect(ok_, &QPushButton::clicked, this, [this] { Finish(edit_.Ok()); });
  connect(cancel_, &QPushButton::clicked, this, [this] { Finish(edit_.Cancel()); });
  // The subscription brings kCommitEditors and kSheetDestroyed to the edit; the destructor removes
  // the same pair.
  if (MessageBus* bus = BusOrNull()) bus->Subscribe(&BitFieldWindow::OnBus, this);
}

BitFieldWindow::~BitFieldWindow() {
  if (MessageBus* bus = BusOrNull()) bus->Unsubscribe(&BitFieldWindow::OnBus, this);
}

BitFieldWindow* BitFieldWindow::Open(CellAccessContext& ctx, int value) {
  // close hides the old window, whose hideEvent applies its value through FocusLost unless it had
  // ended.
  if (g_current) g_current->close();  // applies the one that was open
  auto* grid = dynamic_cast<cuiGrid*>(ctx.grid);
  QWidget* owner = grid != nullptr ? grid->window() : nullptr;
  auto* w = new BitFieldWindow(ctx, value, owner);
  g_current = w;
  SheetView::OpenOptions options;
  options.store = &w->store_;
  options.handler = LabelHandlerRef{&HandleBitFieldLabel, &w->edit_};
  // If the sheet does not open, the window is deleted later and null returned; g_current then
  // clears by itself.
  if (w->view_->Open(kBitFieldSheetKey, options) == nullptr) {
    w->deleteLater();
    return nullptr;
  }
  cuiGrid* g = w->view_->Grid();
  // The window sees the keys first (Enter, Escape) and the clicks on a bit.
  g->installEventFilter(w);
  g->viewport()->installEventFilter(w);
  // Placed before showing so the popup appears at its final spot; focus goes to the grid so the
  // event filter sees the keys.
  w->Place();
  w->show();
  w->activateWindow();
  g->setFocus(Qt::PopupFocusReason);
  return w;
}

void BitFieldWindow::Place() {
  // The whole sheet without scroll bars, and room for the two buttons.
  const QSize sheet = view_->WholeGridSize();
  view_->setFixedSize(sheet);
  // Example: button hints of 80 and 80 give 80 + 80 + 10 + 8 = 178, so the view is at least
  // max(sheet width, 168) wide.
  const int buttonsWidth = ok_->sizeHint().width() + cancel_->sizeHint().width() + 2 * kBorder + kOkToCancel;
  view_->setMinimumWidth(std::max(sheet.width(), buttonsWidth - 2 * kBorder));
  // The fixed-size constraint makes the window follow the layout's hint, and activate applies it
  // now so width() and height() are current for PopupPosition.
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  layout()->activate();
  // The screen under the cell's centre, else the primary screen, else a 1024 x 768 area.
  QScreen* screen = cellGlobal_.isValid() ? QGuiApplication::screenAt(cellGlobal_.center()) : nullptr;
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  const QRect work = screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
  const Point p = PopupPosition(ToRect(cellGlobal_), Size{width(), height()}, ToRect(work));
  move(p.x, p.y);
}

void BitFieldWindow::OnBus(void* self, const Message& m) {
  auto* w = static_cast<BitFieldWindow*>(self);
  w->Finish(w->edit_.OnMessage(m));
}

void BitFieldWindow::Finish(BitFieldEnd how) {
  // None returns at once; Apply runs before close so the value leaves before the window is
  // released.
  if (how == BitFieldEnd::None) return;
  if (how == BitFieldEnd::Apply) Apply();
  // When Finish comes from hideEvent the window is already hidden, so close is not called again.
  if (isVisible()) close();
}

void BitFieldWindow::Apply() {
  // The byte goes to its cell as a popup's choice (the value in decimal),
  // through the cell's own handler: an ordinary edit of the current image.
  cuiGrid* grid = dynamic_cast<cuiGrid*>(owner_.grid);
  // With the grid gone or detached, or no sheet or cell, the edit just ends without applying.
  if (grid == nullptr || !grid->Attached() || owner_.ownerSheet == nullptr || owner_.cell == nullptr) return;
  CellAccessContext c = owner_;
  // The byte cell gets a popup's Enter with the shifted value in decimal. Example: byte 0x05 gives
  // value 1310720 and text "1310720".
  c.inputKind = kInputPopupEnter;
  c.key = 0;
  c.inputText = std::to_string(edit_.Value());
  if (c.reopenEditor != nullptr) c.reopenEditorObject = &c;
  // The owner sheet's handler runs in action mode, as for any edit of that cell.
  CellActions(owner_.ownerSheet->Handler(), true).Call(c, kModeAction);
}

bool BitFieldWindow::eventFilter(QObject* watched, QEvent* e) {
  cuiGrid* g = view_->Grid();
  // Enter and Escape on the grid end the edit and are consumed so the grid does not act on them.
  if (g != nullptr && watched == g && e->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(e)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      Finish(edit_.Ok());
      return true;
    }
    if (key == Qt::Key_Escape) {
      Finish(edit_.Cancel());
      return true;
    }
  }
  // A click on a bit cell toggles it (the grid has made it current).
  if (g != nullptr && watched == g->viewport() && e->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
    const QPoint p = static_cast<QMouseEvent*>(e)->position().toPoint();
    int col = 0, row = 0;
    Sheet* sheet = view_->CurrentSheet();
    // Clicks outside a cell or on pillars and headers are ignored; the click is not consumed.
    if (sheet != nullptr && sheet->Grid().CellAt(Point{p.x(), p.y()}, col, row) &&
        sheet->CellAt(col, row).label == CL_FBits) {
      // Acting with Space on the cell runs HandleBitFieldLabel, which toggles and repaints it.
      g->Act(col, row, kKeySpace, 0);
    }
  }
  return QWidget::eventFilter(watched, e);
}

// The same keys when the window itself, not the grid, has the focus.
void BitFieldWindow::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) {
    Finish(edit_.Cancel());
    return;
  }
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    Finish(edit_.Ok());
    return;
  }
  QWidget::keyPressEvent(e);
}

void BitFieldWindow::hideEvent(QHideEvent* e) {
  QWidget::hideEvent(e);
  // Hidden without OK or Cancel (a click elsewhere took the focus): applied.
  Finish(edit_.FocusLost());
  if (testAttribute(Qt::WA_DeleteOnClose)) deleteLater();
}

// The returned window is not kept; Current finds it while it is open.
void MakerPopupOpener::OpenBitFieldPopup(CellAccessContext& ctx, int value) {
  BitFieldWindow::Open(ctx, value);
}

}  // namespace twk
