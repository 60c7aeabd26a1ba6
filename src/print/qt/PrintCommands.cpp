#include "print/qt/PrintCommands.h"

#include <QAbstractPrintDialog>
#include <QApplication>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <QTimer>

#include "print/qt/PreviewWindow.h"
#include "sheet/qt/QtCanvas.h"
#include "text/TextStore.h"

namespace twk {

// ---- printing dialog -----------------------------------------------------------------

PrintingDialog::PrintingDialog(const std::string& caption, const std::string& message,
                               const std::string& button, std::function<void()> cancel, QWidget* owner)
    : QDialog(owner,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
      cancel_(std::move(cancel)) {
  setObjectName("PrintingDialog");
  setWindowTitle(ToQString(caption));
  auto* label = new QLabel(ToQString(message), this);
  label->adjustSize();
  button_ = new QPushButton(ToQString(button), this);
  button_->setObjectName("PrintingCancel");
  button_->setDefault(true);
  const int lw = label->width(), lh = label->height();
  const int bw = static_cast<int>(lw * 1.2);
  const int bh = button_->sizeHint().height();
  const int cw = 2 * lw, ch = 3 * (lh + bh);
  setFixedSize(cw, ch);
  label->move((cw - lw) / 2, 2 * lh);
  button_->setGeometry((cw - bw) / 2, static_cast<int>(ch - 1.5 * bh), bw, bh);
  connect(button_, &QPushButton::clicked, this, [this] { reject(); });
  if (owner != nullptr) {
    const QRect o = owner->frameGeometry();
    move(o.left() + (o.width() - cw) / 2, o.top() + (o.height() - ch) / 2);
  }
}

void PrintingDialog::reject() {
  // The window stays until the job ends; the button only stops it.
  if (cancel_) cancel_();
  button_->setEnabled(false);
}

// ---- commands ------------------------------------------------------------------------

PrintCommands::PrintCommands(PrintHost& host, QWidget* mainWindow, const QtImageList* toolbarImages,
                             ImageList* markImages, std::function<bool(std::string&)> choosePdf)
    : mainWindow_(mainWindow),
      toolbarImages_(toolbarImages),
      choosePdf_(std::move(choosePdf)),
      device_(std::make_unique<QtPrintDevice>()),
      object_(std::make_unique<PrintObject>(MainText(), host, *this, markImages)) {}

PrintCommands::~PrintCommands() {
  object_.reset();
  delete printing_.data();
}

bool PrintCommands::PrinterInstalled() {
  if (printerCheck_) return printerCheck_();
  return !QPrinterInfo::availablePrinterNames().isEmpty();
}

bool PrintCommands::ChoosePdfFile() {
  std::string path;
  if (!choosePdf_ || !choosePdf_(path) || path.empty()) return false;
  device_ = std::make_unique<QtPrintDevice>();
  device_->UsePdfFile(path);
  return true;
}

bool PrintCommands::PrinterSetup() {
  device_ = std::make_unique<QtPrintDevice>();
  QPrintDialog dialog(&device_->Printer(), mainWindow_);
  dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
  dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
  dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
  dialog.setOption(QAbstractPrintDialog::PrintCollateCopies, false);
  if (dialog.exec() != QDialog::Accepted) return false;
  device_->AdoptDialogChoice();
  return true;
}

void PrintCommands::CreatePrintingDialog(const std::string& caption, const std::string& message,
                                         const std::string& button, std::function<void()> cancel) {
  delete printing_.data();
  printing_ = new PrintingDialog(caption, message, button, std::move(cancel), mainWindow_);
}

void PrintCommands::ShowPrintingDialog() {
  if (!printing_) return;
  printing_->show();
  printing_->setEnabled(true);  // a child window is disabled with its owner
  printing_->raise();
}

void PrintCommands::DestroyPrintingDialog() {
  if (!printing_) return;
  printing_->hide();
  printing_->deleteLater();
  printing_ = nullptr;
}

void PrintCommands::Pause(int ms) {
  QElapsedTimer timer;
  timer.start();
  do {
    QCoreApplication::processEvents(QEventLoop::AllEvents, std::max(ms, 1));
    if (timer.elapsed() < ms) QThread::msleep(1);
  } while (timer.elapsed() < ms);
}

bool PrintCommands::ShowPreview(PrintPreview& preview, const std::string& caption) {
  PreviewWindow window(preview, caption, toolbarImages_, mainWindow_);
  preview_ = &window;
  if (previewShown_) {
    // Runs once the modal loop has started.
    QTimer::singleShot(0, &window, [this, &window] {
      if (previewShown_) previewShown_(window);
    });
  }
  const bool print = window.Run();
  preview_ = nullptr;
  return print;
}

int PrintCommands::ScreenPixelsPerInch() const {
  if (mainWindow_ != nullptr) return mainWindow_->logicalDpiY();
  QScreen* screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? static_cast<int>(screen->logicalDotsPerInchY()) : 96;
}

}  // namespace twk
