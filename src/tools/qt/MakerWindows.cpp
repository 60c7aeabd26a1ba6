/*
 * Builds the Qt windows of the maker tools: a free text window that appends each debug line
 * arriving on the message bus, a modeless hex-sheet dialog over the EEPROM image with OK, Set Comp
 * and Redraw buttons, and a modal window that shows a compare listing. The two non-modal windows
 * subscribe their static OnBus handler with `this` as context in the constructor and unsubscribe
 * in the destructor. Both set WA_DeleteOnClose, so a caller may hold the returned pointer only
 * while the window is open. What a message means is decided by the core helpers DebugWindowLineOf
 * and EeDebugReactionTo; the handlers here only apply the result to widgets. Each Open function
 * constructs, sizes, places over the main window, shows and focuses, in that order.
 */
#include "tools/qt/MakerWindows.h"

#include <QFontDatabase>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "app/qt/SheetDialog.h"
#include "sheet/MessageBus.h"
#include "sheet/Sheet.h"
#include "sheet/qt/QtCanvas.h"
#include "sheet/qt/SheetView.h"
#include "sheet/qt/cuiGrid.h"
#include "text/TextStore.h"
#include "tools/DebugCompare.h"

namespace twk {

namespace {
// CustomizeWindowHint turns off the default decorations, so only the title, system menu and close
// button named here appear, with no minimise or maximise button.
constexpr Qt::WindowFlags kDialogFrame = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
constexpr int kPanelBorder = 8;  // between the panel's two bevels
constexpr int kBevel = 2;
constexpr int kButtonGap = 5;  // from the right and bottom edges, and between buttons
// QPlainTextEdit discards the oldest lines once it holds more than this many.
constexpr int kMaxDebugLines = 50000;

// The size is passed explicitly, so embedded NUL bytes are kept. Each byte becomes the code point
// of the same value, so bytes above 127 show as Latin-1 characters.
QString Latin1(const std::string& s) {
  return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}
}  // namespace

// ---- the free debug window ------------------------------------------------------------

cuiDebugWin::cuiDebugWin(QWidget* owner) : QWidget(owner, Qt::Window) {
  setObjectName("FreeDebugWindow");
  // Closing deletes the window, and the destructor then takes it off the bus.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QString::fromLatin1(kFreeDebugWindowCaption));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  text_ = new QPlainTextEdit(this);
  text_->setObjectName("FreeDebugText");
  text_->setReadOnly(true);
  text_->setLineWrapMode(QPlainTextEdit::NoWrap);
  text_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  text_->setMaximumBlockCount(kMaxDebugLines);  // a long session cannot eat the memory
  text_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  layout->addWidget(text_);
  // Without a bus the window still opens but stays empty. `this` is the context that OnBus casts
  // back.
  if (MessageBus* bus = BusOrNull()) bus->Subscribe(&cuiDebugWin::OnBus, this);
}

cuiDebugWin::~cuiDebugWin() {
  // The handler and context must match the Subscribe call so that this entry is removed before the
  // object is freed. Otherwise OnBus could run with a dangling pointer.
  if (MessageBus* bus = BusOrNull()) bus->Unsubscribe(&cuiDebugWin::OnBus, this);
}

cuiDebugWin* cuiDebugWin::Open(QWidget* mainWindow) {
  auto* w = new cuiDebugWin(mainWindow);
  // Without an owner, an 800x600 size is assumed. A 1000x700 main window gives 800x560. A 150x90
  // window gives 120x72, which the minimums raise to 200x100.
  const QSize main = mainWindow != nullptr ? mainWindow->size() : QSize(800, 600);
  w->resize(std::max(main.width() * 8 / 10, 200), std::max(main.height() * 8 / 10, 100));
  // Placement comes after the resize so it works from the final size.
  PlaceDialogOver(w, mainWindow);
  w->show();
  w->activateWindow();
  w->text_->setFocus();
  return w;
}

void cuiDebugWin::OnBus(void* self, const Message& m) {
  // Messages that are not debug-window lines give an empty result and are ignored.
  if (auto line = DebugWindowLineOf(m))
    static_cast<cuiDebugWin*>(self)->text_->appendPlainText(Latin1(*line));
}

// ---- the EEPROM debug window ----------------------------------------------------------

cuiEeDebugWin::cuiEeDebugWin(QWidget* owner, ImageList* images) : QDialog(owner, kDialogFrame) {
  setObjectName("EeDebugWindow");
  setAttribute(Qt::WA_DeleteOnClose);
  // Modeless: the main window keeps taking input while this dialog is open.
  setModal(false);
  setWindowTitle(Latin1(MainText().GetFirstLine("GI_Sys_AppTitle")));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // A raised outer and a lowered inner bevel with the border between them.
  auto* outer = new QFrame(this);
  outer->setFrameStyle(QFrame::Panel | QFrame::Raised);
  outer->setLineWidth(kBevel);
  auto* outerLayout = new QVBoxLayout(outer);
  // The panel border lies inside the raised bevel and around the sunken frame.
  outerLayout->setContentsMargins(kPanelBorder, kPanelBorder, kPanelBorder, kPanelBorder);
  auto* inner = new QFrame(outer);
  inner->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  inner->setLineWidth(kBevel);
  auto* innerLayout = new QVBoxLayout(inner);
  // Margins equal to the bevel width keep the sheet clear of the sunken lines.
  innerLayout->setContentsMargins(kBevel, kBevel, kBevel, kBevel);
  view_ = new SheetView(inner, images);
  view_->setObjectName("EeDebugView");
  innerLayout->addWidget(view_);
  outerLayout->addWidget(inner);
  layout->addWidget(outer);

  // Right to left: OK (closes), "Set Comp", "Redraw"; none is a default button.
  auto* buttons = new QHBoxLayout;
  buttons->setContentsMargins(kButtonGap, kButtonGap, kButtonGap, kButtonGap);
  buttons->setSpacing(kButtonGap);
  // The leading stretch pushes the buttons to the right edge.
  buttons->addStretch(1);
  redraw_ = new QPushButton(QString::fromLatin1(kEeDebugRedraw), this);
  setComp_ = new QPushButton(QString::fromLatin1(kEeDebugSetComp), this);
  ok_ = new QPushButton(Latin1(MainText().GetFirstLine("GI_AppInd_Button_OkCancel")), this);
  for (QPushButton* b : {redraw_, setComp_, ok_}) {
    // With no default or autoDefault button, Enter pressed in the sheet does not trigger any
    // button.
    b->setAutoDefault(false);
    b->setDefault(false);
    buttons->addWidget(b);
  }
  layout->addLayout(buttons);
  // close() deletes the dialog because WA_DeleteOnClose is set.
  connect(ok_, &QPushButton::clicked, this, &QDialog::close);
  // Escape rejects the dialog. Routing that through close() makes it end the same way as OK.
  connect(this, &QDialog::rejected, this, &QDialog::close);  // Escape
  connect(setComp_, &QPushButton::clicked, this, [] {
    // The synchronous Send makes the main frame copy the current image into the reference before
    // the queued refresh arrives. The repaint then shows no byte as differing.
    MessageBus& bus = Bus();
    bus.Send(msg::kEeDebugToMain, 0, 0);
    bus.Post(msg::kEeDebugRefresh, 0, 0);
  });
  // Redraw does no repainting of its own; it only announces changed plan options.
  connect(redraw_, &QPushButton::clicked, this, [] { Bus().Send(msg::kPlanOptionsChanged, 0, 0); });
  if (MessageBus* bus = BusOrNull()) bus->Subscribe(&cuiEeDebugWin::OnBus, this);
}

cuiEeDebugWin::~cuiEeDebugWin() {
  if (MessageBus* bus = BusOrNull()) bus->Unsubscribe(&cuiEeDebugWin::OnBus, this);
  // The sheet goes with the view, before the bus entry is freed.
}

// This may return null. OnBus checks for that and ignores the message.
cuiGrid* cuiEeDebugWin::Grid() const { return view_->Grid(); }

cuiEeDebugWin* cuiEeDebugWin::Open(QWidget* mainWindow, ImageList* images) {
  auto* w = new cuiEeDebugWin(mainWindow, images);
  SheetView::OpenOptions options;
  options.address = kEeDebugSheetKey;
  // The sheet is opened by its key. On failure, deleteLater removes the never-shown window from
  // the event loop, its destructor unsubscribes it, and the caller gets null.
  if (w->view_->Open(kEeDebugSheetKey, options) == nullptr) {
    w->deleteLater();
    return nullptr;
  }
  // Layout reads the open sheet's size, so it has to run after the sheet is opened.
  w->Layout(mainWindow);
  w->show();
  w->activateWindow();
  w->view_->FocusGrid();
  return w;
}

void cuiEeDebugWin::Layout(QWidget* mainWindow) {
  // As wide as the whole sheet with its vertical scroll bar, at most half
  // the screen high.
  const QSize whole = view_->WholeGridSize();
  cuiGrid* g = Grid();
  Sheet* sheet = view_->CurrentSheet();
  // The vertical bar is switched on in the model and synced to the widget before the width is
  // reserved for it.
  sheet->Grid().SetScrollBars(ScrollBars::Vertical);
  g->SyncScrollBars();
  const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  QScreen* screen = mainWindow != nullptr ? mainWindow->screen() : QGuiApplication::primaryScreen();
  const int screenHeight = screen != nullptr ? screen->geometry().height() : 768;
  // With a 600x2000 sheet, a 16-pixel bar and a 1080-pixel screen, the view is 616x540. Without a
  // screen, 768 is assumed.
  view_->setFixedSize(whole.width() + bar, std::min(whole.height(), screenHeight / 2));
  // All buttons of the first one's size.
  const QSize button = ok_->sizeHint();
  for (QPushButton* b : {ok_, setComp_, redraw_})
    b->setFixedSize(std::max(button.width(), b->sizeHint().width()), button.height());
  // The fixed-size constraint makes the dialog take its layout's size and forbids resizing.
  // activate() applies this at once, so the placement sees the final size.
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  layout()->activate();
  PlaceDialogOver(this, mainWindow);
}

void cuiEeDebugWin::OnBus(void* self, const Message& m) {
  auto* w = static_cast<cuiEeDebugWin*>(self);
  cuiGrid* g = w->Grid();
  // Without a grid there is nothing to repaint or focus.
  if (g == nullptr) return;
  const EeDebugReaction r = EeDebugReactionTo(m);
  switch (r.kind) {
    case EeDebugReaction::Kind::RepaintAll: g->viewport()->update(); break;
    case EeDebugReaction::Kind::Focus: {
      GridModel& model = w->view_->CurrentSheet()->Grid();
      // If the requested byte's cell is already current, only the model's focus is set. Otherwise
      // the grid moves to that cell.
      if (model.Col() == r.cell.col && model.Row() == r.cell.row)
        model.FocusCell(r.cell.col, r.cell.row);
      else
        g->FocusTo(r.cell.col, r.cell.row, true);
      // The viewport is repainted in both branches.
      g->viewport()->update();
      break;
    }
    case EeDebugReaction::Kind::None: break;
  }
}

// ---- Debug compare --------------------------------------------------------------------

void ShowDebugCompareWindow(QWidget* mainWindow, const QRect& sheetArea,
                            const std::vector<std::string>& lines) {
  // The dialog lives on the stack. exec() blocks until it closes, and the dialog is destroyed on
  // return, so WA_DeleteOnClose is not used.
  QDialog dlg(mainWindow, kDialogFrame);
  dlg.setObjectName("DebugCompare");
  dlg.setWindowTitle(QString::fromLatin1(kDebugCompareCaption));
  auto* layout = new QVBoxLayout(&dlg);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* text = new QPlainTextEdit(&dlg);
  text->setObjectName("DebugCompareText");
  text->setReadOnly(true);
  text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  // The lines are joined into one text and converted byte for byte.
  text->setPlainText(Latin1(JoinLines(lines)));
  layout->addWidget(text, 1);
  auto* bottom = new QHBoxLayout;
  bottom->setContentsMargins(kButtonGap, kButtonGap, kButtonGap, kButtonGap);
  auto* close = new QPushButton(QString::fromLatin1(kDebugCompareClose), &dlg);
  close->setDefault(true);  // Enter; Escape rejects the dialog too
  bottom->addWidget(close);
  bottom->addStretch(1);
  layout->addLayout(bottom);
  // accept() ends exec(). Escape ends it through reject().
  QObject::connect(close, &QPushButton::clicked, &dlg, &QDialog::accept);
  // A default, invalid QRect falls back to 400x300 at the default position.
  if (sheetArea.isValid())
    dlg.setGeometry(sheetArea);
  else
    dlg.resize(400, 300);
  // Focus starts on Close, so Enter or Space closes the listing straight away.
  close->setFocus();
  dlg.exec();
}

}  // namespace twk
