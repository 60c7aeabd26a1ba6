#include "app/qt/AboutBox.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QWindow>

#include "app/HelpCommands.h"
#include "app/WindowPlacement.h"
#include "app/qt/TForm1.h"

namespace twk {

namespace {
// The icon's size: the desktop's large icon.
constexpr int kIconSize = 32;
}  // namespace

AboutBox::AboutBox(QWidget* mainWindow, const QIcon& icon, std::function<void(QObject*, int)> typed)
    : QDialog(mainWindow, Qt::Dialog | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint |
                              Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      main_(mainWindow),
      typed_(std::move(typed)) {
  setObjectName("AboutBox");
  setWindowTitle(QString::fromLatin1(AboutCaption()));
  setModal(false);

  // The icon, sized to its picture: W x H.
  icon_ = new QLabel(this);
  icon_->setObjectName("AboutIcon");
  icon_->setPixmap(icon.pixmap(kIconSize, kIconSize));
  icon_->adjustSize();
  const int w = icon_->width(), h = icon_->height();
  icon_->move(w / 2, h / 2);

  // The text, sized to itself, shown as it is (no '&' accelerators, no markup).
  text_ = new QLabel(QString::fromLatin1(AboutText()), this);
  text_->setObjectName("AboutText");
  text_->setTextFormat(Qt::PlainText);
  text_->adjustSize();
  text_->move(icon_->x() + w * 3 / 2, 0);

  button_ = new QPushButton(QString::fromLatin1(AboutButton()), this);
  button_->setObjectName("AboutButton");
  button_->setDefault(true);
  button_->setAutoDefault(true);
  button_->resize(w * 5 / 2, button_->sizeHint().height());
  button_->move(text_->x() + text_->width() + 2 * w, h / 4);
  connect(button_, &QPushButton::clicked, this, &QDialog::accept);

  setFixedSize(button_->x() + button_->width() + h / 4, text_->y() + text_->height() + h / 2);

  // Centred over the main window, then onto the work area.
  WindowBounds b{0, 0, width(), height()};
  if (main_) {
    const QRect o = main_->frameGeometry();
    b.left = o.left() + (o.width() - b.width) / 2;
    b.top = o.top() + (o.height() - b.height) / 2;
  }
  const WorkArea area = PrimaryWorkArea();
  if (b.left + b.width > area.right) b.left = area.right - b.width;
  if (b.left < area.left) b.left = area.left;
  if (b.top + b.height > area.bottom) b.top = area.bottom - b.height;
  if (b.top < area.top) b.top = area.top;
  move(b.left, b.top);

  installEventFilter(this);
  button_->installEventFilter(this);
}

AboutBox::~AboutBox() {
  if (isVisible()) EnableMainWindow();
}

void AboutBox::Open() {
  if (main_) main_->setEnabled(false);
  setEnabled(true);  // Qt disabled it with its owner; a window can be enabled again
  show();
  raise();
  activateWindow();
  button_->setFocus();
}

bool AboutBox::eventFilter(QObject* watched, QEvent* event) {
  // A key is the focus widget's first; the same event passed on to its
  // parents is not typed again.
  if (event->type() == QEvent::KeyPress && watched == QApplication::focusWidget() && typed_) {
    const QString text = static_cast<QKeyEvent*>(event)->text();
    for (QChar c : text) typed_(watched, c.unicode() < 256 ? c.unicode() : '?');
  }
  return QDialog::eventFilter(watched, event);
}

void AboutBox::done(int result) {
  QDialog::done(result);
  EnableMainWindow();
}

void AboutBox::EnableMainWindow() {
  if (!main_ || main_->isEnabled()) return;
  main_->setEnabled(true);
  main_->activateWindow();
  main_->setFocus();
}

}  // namespace twk
