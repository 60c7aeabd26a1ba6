/*
 * Shows the print preview model in a modal Qt dialog and turns the dialog's buttons and keys into
 * calls on the model. PageImage paints the rendered page, either scaled to fit or at actual size
 * inside a scroll area, and the zoom button switches between the two. Each Render draws the
 * model's current page into a fresh pixmap through a QtCanvas, then refreshes the navigation
 * buttons, the page box and the status texts. While the window is shown, an application-wide event
 * filter applies PrintPreview's key rules, and the Setting dialog changes the paginator's font
 * size and paginates again.
 */
#include "print/qt/PreviewWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

#include "sheet/qt/QtCanvas.h"
#include "text/TextStore.h"

namespace twk {

namespace {

// One pixel of this height is the border line on the panel's top edge; the rest is the toolbar.
constexpr int kTopPanelHeight = 25;
constexpr int kButtonWidth = 70;
constexpr QRgb kPageAreaColour = 0x555555;

// The button shows the image list's pixmap at `index` with the hint as its tool tip, or the hint
// as text when there is no list or no pixmap; it takes no focus, so the page box keeps the
// keyboard.
QToolButton* NavButton(const QtImageList* images, int index, const char* hint, const char* name) {
  auto* b = new QToolButton;
  b->setObjectName(name);
  b->setToolTip(hint);
  b->setAutoRaise(true);
  b->setFocusPolicy(Qt::NoFocus);
  const QPixmap* pm = images != nullptr ? images->Pixmap(index) : nullptr;
  if (pm != nullptr && !pm->isNull())
    b->setIcon(QIcon(*pm));
  else
    b->setText(hint);
  return b;
}

QPushButton* TextButton(const QString& text, const char* name) {
  auto* b = new QPushButton(text);
  b->setObjectName(name);
  b->setFixedWidth(kButtonWidth);
  // Neither button becomes the dialog's default, so Enter is left to the key handling, which jumps
  // to the typed page.
  b->setAutoDefault(false);
  b->setDefault(false);
  return b;
}

// Return and the keypad's Enter both mean Enter; any other key yields nothing and is then handled
// as a typed character.
std::optional<PreviewKey> PreviewKeyOf(int key) {
  switch (key) {
    case Qt::Key_PageUp: return PreviewKey::PageUp;
    case Qt::Key_PageDown: return PreviewKey::PageDown;
    case Qt::Key_Return:
    case Qt::Key_Enter: return PreviewKey::Enter;
    case Qt::Key_Up: return PreviewKey::Up;
    case Qt::Key_Down: return PreviewKey::Down;
    case Qt::Key_Left: return PreviewKey::Left;
    case Qt::Key_Right: return PreviewKey::Right;
    default: return std::nullopt;
  }
}

// Centres `w` (its frame) over `owner`.
void CentreOver(QWidget* w, QWidget* owner) {
  if (owner == nullptr) return;
  const QRect o = owner->frameGeometry();
  w->move(o.left() + (o.width() - w->width()) / 2, o.top() + (o.height() - w->height()) / 2);
}

}  // namespace

// ---- page image ----------------------------------------------------------------------

PageImage::PageImage(QWidget* parent) : QWidget(parent) {
  setObjectName("PreviewImage");
  // paintEvent fills every pixel, so Qt need not clear the widget first.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void PageImage::SetBitmap(const QPixmap& bitmap) {
  bitmap_ = bitmap;
  // At actual size the widget takes the bitmap's size, so the scroll area scrolls over it.
  if (actualSize_) setFixedSize(bitmap_.size());
  update();
}

void PageImage::SetActualSize(bool on) {
  actualSize_ = on;
  if (on) {
    setFixedSize(bitmap_.size());
  } else {
    // Leaving actual size lifts the fixed size, so the resizable scroll area can stretch the
    // widget to its viewport.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  }
  update();
}

QSize PageImage::sizeHint() const { return bitmap_.isNull() ? QSize(100, 100) : bitmap_.size(); }

QRect PageImage::PageRect() const {
  if (bitmap_.isNull()) return {};
  if (actualSize_) return QRect(QPoint(0, 0), bitmap_.size());
  QSize s = bitmap_.size();
  // A fitted page keeps its aspect ratio and is centred: a 793 x 1122 bitmap in a 400 x 400 widget
  // becomes 282 x 400 at x 59.
  s.scale(size(), Qt::KeepAspectRatio);
  return QRect(QPoint((width() - s.width()) / 2, (height() - s.height()) / 2), s);
}

void PageImage::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(kPageAreaColour));
  if (bitmap_.isNull()) return;
  p.setRenderHint(QPainter::SmoothPixmapTransform, !actualSize_);
  p.drawPixmap(PageRect(), bitmap_);
}

// ---- Setting dialog ------------------------------------------------------------------

PreviewSettingDialog::PreviewSettingDialog(int fontPoints, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                         Qt::MSWindowsFixedSizeDialogHint) {
  setObjectName("PreviewSetting");
  setWindowTitle("Setting");
  const QFontMetrics fm(font());
  auto* label = new QLabel("Font Size: ", this);
  choice_ = new QComboBox(this);
  choice_->setObjectName("FontSizeChoice");
  // Combo index i stands for kMinPrintPoints + i points, which is how FontPoints reads the choice
  // back.
  for (int i = 1; i <= kMaxPrintPoints - kMinPrintPoints + 1; ++i) choice_->addItem(QString::number(i));
  // A size outside the range selects the nearest end.
  choice_->setCurrentIndex(std::clamp(fontPoints, kMinPrintPoints, kMaxPrintPoints) - kMinPrintPoints);
  const int boxHeight = choice_->sizeHint().height();
  // Controls are placed by hand: the label is as wide as its text and as tall as the combo box,
  // which sits 10 pixels to its right.
  label->setGeometry(10, 10, fm.horizontalAdvance(label->text()), boxHeight);
  label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  choice_->setGeometry(label->x() + fm.horizontalAdvance(label->text()) + 10, label->y(),
                       2 * fm.horizontalAdvance("WWW"), boxHeight);

  TextStore& store = MainText();
  ok_ = new QPushButton(ToQString(store.GetLine("GI_AppInd_Button_OkCancel", 0)), this);
  ok_->setObjectName("SettingOk");
  cancel_ = new QPushButton(ToQString(store.GetLine("GI_AppInd_Button_OkCancel", 1)), this);
  cancel_->setObjectName("SettingCancel");
  // Both buttons are as wide as the advance of a stored sample text and two text lines tall.
  const int bw = fm.horizontalAdvance(ToQString(store.GetFirstLine("GI_AppInd_Opt_ComSel_SizeOfButtons")));
  const int bh = 2 * fm.height();
  // QRect's bottom() and right() are inclusive, so +1 is the first pixel past a widget; a 10-pixel
  // gap follows.
  const int top = label->geometry().bottom() + 1 + 10;
  ok_->setGeometry(10, top, bw, bh);
  cancel_->setGeometry(ok_->geometry().right() + 1 + 10, top, bw, bh);
  ok_->setDefault(true);
  ok_->setAutoDefault(true);
  cancel_->setAutoDefault(false);
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  // The dialog reaches 10 pixels past whichever of the Cancel button and the combo box ends
  // further right.
  const int width = std::max(cancel_->geometry().right() + 1 + 10, choice_->geometry().right() + 1 + 10);
  setFixedSize(width, cancel_->geometry().bottom() + 1 + 10);
  CentreOver(this, owner);
  choice_->setFocus();
}

int PreviewSettingDialog::FontPoints() const { return choice_->currentIndex() + kMinPrintPoints; }

// ---- preview window ------------------------------------------------------------------

PreviewWindow::PreviewWindow(PrintPreview& preview, const std::string& caption, const QtImageList* images,
                             QWidget* owner)
    : QDialog(owner, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint),
      preview_(preview) {
  setObjectName("PrintPreview");
  setWindowTitle(ToQString(caption));
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  // The top panel: a border line on its top edge, then the toolbar.
  topPanel_ = new QWidget(this);
  topPanel_->setFixedHeight(kTopPanelHeight);
  auto* topLayout = new QVBoxLayout(topPanel_);
  topLayout->setContentsMargins(0, 0, 0, 0);
  topLayout->setSpacing(0);
  auto* line = new QFrame(topPanel_);
  line->setFrameStyle(QFrame::HLine | QFrame::Sunken);
  line->setFixedHeight(1);
  topLayout->addWidget(line);
  auto* bar = new QToolBar(topPanel_);
  bar->setObjectName("PreviewToolBar");
  bar->setIconSize(QSize(16, 16));
  bar->setContentsMargins(4, 0, 0, 0);
  bar->setFixedHeight(kTopPanelHeight - 1);
  topLayout->addWidget(bar);

  // The ampersands give Alt mnemonics, which reach the buttons because the key handling passes
  // every key held with Alt, Control or Meta.
  print_ = TextButton("&Print", "PreviewPrint");
  setting_ = TextButton("&Setting", "PreviewSetting");
  top_ = NavButton(images, 13, "Top Page", "PreviewTop");
  previous_ = NavButton(images, 14, "Previous Page", "PreviewPrevious");
  next_ = NavButton(images, 15, "Next Page", "PreviewNext");
  last_ = NavButton(images, 16, "Last Page", "PreviewLast");
  zoom_ = NavButton(images, 17, "Zoom", "PreviewZoom");
  zoom_->setCheckable(true);
  // Three characters leave room for page numbers up to 999.
  pageBox_ = new QLineEdit("1");
  pageBox_->setObjectName("PreviewPageBox");
  pageBox_->setFixedWidth(30);
  pageBox_->setMaxLength(3);
  pageCount_ = new QLabel(" / 1");
  pageCount_->setObjectName("PreviewPageCount");
  pageCount_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  bar->addWidget(print_);
  bar->addSeparator();
  bar->addWidget(setting_);
  bar->addSeparator();
  bar->addWidget(top_);
  bar->addWidget(previous_);
  bar->addWidget(pageBox_);
  bar->addWidget(pageCount_);
  bar->addWidget(next_);
  bar->addWidget(last_);
  bar->addSeparator();
  bar->addWidget(zoom_);
  layout->addWidget(topPanel_);
  setTabOrder(pageBox_, print_);
  setTabOrder(print_, setting_);

  // The page area: a dark panel with a single border holding the scroll box
  // with the page image.
  auto* area = new QFrame(this);
  area->setObjectName("PreviewPageArea");
  area->setFrameStyle(QFrame::Box | QFrame::Plain);
  area->setLineWidth(1);
  QPalette dark = area->palette();
  dark.setColor(QPalette::Window, QColor(kPageAreaColour));
  area->setPalette(dark);
  area->setAutoFillBackground(true);
  auto* areaLayout = new QVBoxLayout(area);
  areaLayout->setContentsMargins(1, 1, 1, 1);
  scroll_ = new QScrollArea(area);
  scroll_->setObjectName("PreviewScroll");
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setPalette(dark);
  scroll_->viewport()->setPalette(dark);
  scroll_->viewport()->setAutoFillBackground(true);
  // The scroll area takes no focus, so arrow keys stay with the key handling, which scrolls it at
  // actual size.
  scroll_->setFocusPolicy(Qt::NoFocus);
  scroll_->setAlignment(Qt::AlignCenter);
  image_ = new PageImage;
  scroll_->setWidget(image_);
  areaLayout->addWidget(scroll_);
  layout->addWidget(area, 1);

  auto* statusBar = new QStatusBar(this);
  statusBar->setSizeGripEnabled(false);
  status_ = new QLabel(" 1 / 1");
  status_->setObjectName("PreviewStatus");
  status_->setFixedWidth(80);
  status_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  fontStatus_ = new QLabel;
  fontStatus_->setObjectName("PreviewFontStatus");
  fontStatus_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  statusBar->addWidget(status_);
  statusBar->addWidget(fontStatus_, 1);
  layout->addWidget(statusBar);

  connect(print_, &QPushButton::clicked, this, [this] {
    // The flag is set before accept so that Run returns true; any other way of closing leaves it
    // false.
    printRequested_ = true;
    accept();
  });
  connect(setting_, &QPushButton::clicked, this, [this] { OpenSetting(); });
  connect(top_, &QToolButton::clicked, this, [this] {
    preview_.Top();
    Render();
  });
  connect(previous_, &QToolButton::clicked, this, [this] {
    preview_.Previous();
    Render();
  });
  connect(next_, &QToolButton::clicked, this, [this] {
    preview_.Next();
    Render();
  });
  connect(last_, &QToolButton::clicked, this, [this] {
    preview_.Last();
    Render();
  });
  connect(zoom_, &QToolButton::toggled, this, [this](bool on) { SetZoom(on); });
  // The window opens with the page fitted to it.
  SetZoom(false);
}

PreviewWindow::~PreviewWindow() {
  // The filter is also removed when the window is destroyed while still shown.
  if (filtering_) qApp->removeEventFilter(this);
}

bool PreviewWindow::Run() {
  const Size b = preview_.BitmapSize();
  QScreen* screen = this->screen() != nullptr ? this->screen() : QGuiApplication::primaryScreen();
  const QRect full = screen != nullptr ? screen->geometry() : QRect(0, 0, 1024, 768);
  const QRect work = screen != nullptr ? screen->availableGeometry() : full;
  const int statusHeight = status_->sizeHint().height() + 4;
  // Never larger than the screen's client area for a full-screen window
  // (the work area less the window's title bar).
  const int titleBar = style()->pixelMetric(QStyle::PM_TitleBarHeight);
  // The window is the bitmap plus the top panel, status bar and 50 pixels, cut to the work area: a
  // 793 x 1122 bitmap with a status height of 24 on a 1920 x 1040 work area with a 30-pixel title
  // bar gives 843 x 1010, placed at the work area's top.
  const int w = std::min(b.cx + 50, work.width());
  const int h = std::min(b.cy + kTopPanelHeight + statusHeight + 50, work.height() - titleBar);
  resize(w, h);
  // std::max keeps the window from starting left of or above the work area.
  move(std::max(work.left(), work.left() + (work.width() - w) / 2),
       std::max(work.top(), work.top() + (work.height() - h - titleBar) / 2));
  Render();
  setEnabled(true);  // the owner is disabled while printing runs
  pageBox_->setFocus();
  // Blocks until the dialog is accepted or rejected.
  exec();
  return printRequested_;
}

void PreviewWindow::Render() {
  const Size b = preview_.BitmapSize();
  // Each side is held at 1 or more so the pixmap is never null; every render starts from a fresh
  // white pixmap.
  bitmap_ = QPixmap(std::max(b.cx, 1), std::max(b.cy, 1));
  bitmap_.fill(Qt::white);
  {
    QPainter painter(&bitmap_);
    QtCanvas canvas(QApplication::font(), &bitmap_);
    canvas.SetPainter(&painter);
    preview_.Render(canvas, preview_.Paginator().FontPoints());
    canvas.SetPainter(nullptr);
  }
  image_->SetBitmap(bitmap_);
  // Top and Previous are disabled on the first page, Next and Last on the last.
  top_->setEnabled(!preview_.OnFirstPage());
  previous_->setEnabled(!preview_.OnFirstPage());
  next_->setEnabled(!preview_.OnLastPage());
  last_->setEnabled(!preview_.OnLastPage());
  pageBox_->setText(ToQString(preview_.PageBoxText()));
  // The cursor goes to the end, so typing continues after the shown number.
  pageBox_->setCursorPosition(pageBox_->text().size());
  pageCount_->setText(ToQString(preview_.PageCountText()));
  status_->setText(ToQString(preview_.StatusText()));
  fontStatus_->setText(QString(" Font size %1 pt").arg(preview_.Paginator().FontPoints()));
  update();
}

void PreviewWindow::SetZoom(bool actualSize) {
  const Qt::ScrollBarPolicy policy = actualSize ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
  scroll_->setHorizontalScrollBarPolicy(policy);
  scroll_->setVerticalScrollBarPolicy(policy);
  image_->SetActualSize(actualSize);
  scroll_->setWidgetResizable(!actualSize);
}

void PreviewWindow::OpenSetting() {
  PreviewSettingDialog dialog(preview_.Paginator().FontPoints(), this);
  // settingDialog_ points at the stack dialog only while it runs and is cleared before the dialog
  // goes out of scope.
  settingDialog_ = &dialog;
  const bool ok = dialog.exec() == QDialog::Accepted;
  settingDialog_ = nullptr;
  if (ok) {
    // On OK the paginator takes the new size and every recorded sheet is paginated again, so the
    // preview restarts at page 1; Cancel changes nothing.
    preview_.Repaginate(dialog.FontPoints());
    Render();
  }
  // Focus returns to the page box whether or not the setting changed.
  activateWindow();
  pageBox_->setFocus(Qt::OtherFocusReason);
}

void PreviewWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Once the window system has framed the window: a frame taller or wider
  // than the work area is cut to it.
  QTimer::singleShot(0, this, [this] {
    pageBox_->setFocus(Qt::OtherFocusReason);
    QScreen* screen = this->screen();
    if (screen == nullptr) return;
    const QRect work = screen->availableGeometry();
    const QRect frame = frameGeometry();
    // extraW and extraH are the size of the decorations, so the client area is cut by them: a
    // frame 31 taller than the client on a 1040-high work area caps the client height at 1009.
    const int extraW = frame.width() - width(), extraH = frame.height() - height();
    const int w = std::min(width(), work.width() - extraW);
    const int h = std::min(height(), work.height() - extraH);
    if (w == width() && h == height() && work.contains(frame)) return;
    resize(w, h);
    move(std::max(work.left(), work.left() + (work.width() - w - extraW) / 2),
         std::max(work.top(), work.top() + (work.height() - h - extraH) / 2));
  });
  // The filter sits on the application, so key presses for any widget of this window, such as the
  // page box, are seen before that widget gets them.
  if (!filtering_) {
    qApp->installEventFilter(this);
    filtering_ = true;
  }
}

void PreviewWindow::hideEvent(QHideEvent* event) {
  if (filtering_) {
    qApp->removeEventFilter(this);
    filtering_ = false;
  }
  QDialog::hideEvent(event);
}

bool PreviewWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  // Keys for other windows pass untouched, including those of the Setting dialog, which is a
  // window of its own.
  if (widget == nullptr || widget->window() != this) return false;
  return HandleKey(static_cast<QKeyEvent*>(event));
}

bool PreviewWindow::HandleKey(QKeyEvent* k) {
  const bool modified = (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0;
  if (modified) return false;  // shortcuts and accelerators
  // Page and jump actions change the model and then re-render, while scroll actions only move the
  // scroll bars; either way the key is consumed.
  if (const auto key = PreviewKeyOf(k->key())) {
    QScrollBar* v = scroll_->verticalScrollBar();
    QScrollBar* h = scroll_->horizontalScrollBar();
    switch (PrintPreview::ActionFor(*key, zoom_->isChecked())) {
      case PreviewAction::Pass: return false;
      case PreviewAction::Consume: return true;
      case PreviewAction::PreviousPage: preview_.Previous(); break;
      case PreviewAction::NextPage: preview_.Next(); break;
      // Jump reads the page box's current text, so Enter goes to whatever number has been typed.
      case PreviewAction::Jump: preview_.JumpTo(FromQString(pageBox_->text())); break;
      case PreviewAction::ScrollUp: v->triggerAction(QAbstractSlider::SliderSingleStepSub); return true;
      case PreviewAction::ScrollDown: v->triggerAction(QAbstractSlider::SliderSingleStepAdd); return true;
      case PreviewAction::ScrollLeft: h->triggerAction(QAbstractSlider::SliderSingleStepSub); return true;
      case PreviewAction::ScrollRight: h->triggerAction(QAbstractSlider::SliderSingleStepAdd); return true;
    }
    Render();
    return true;
  }
  // Typed characters: only what a page number needs reaches the page box.
  const QString text = k->text();
  if (text.size() != 1) return false;
  const int ch = text.at(0).unicode();
  if (ch == ' ' && qobject_cast<QAbstractButton*>(QApplication::focusWidget()) != nullptr)
    return false;                                          // Space presses the focused button
  if (ch != 8 && (ch < 0x20 || ch == 0x7F)) return false;  // Tab, Escape, Delete
  // Backspace, "!" to "(", "." and the digits reach the page box, and any other printable
  // character is consumed, Space included unless a button has focus: "5" is typed, "a" is not.
  return !PrintPreview::CharacterPasses(ch);
}

}  // namespace twk
