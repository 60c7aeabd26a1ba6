#include "print/qt/QtPrinter.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QTemporaryFile>
#include <cstdio>

namespace twk {

namespace {
constexpr int kPdfResolution = 600;
}  // namespace

QtPrintDevice::QtPrintDevice()
    : printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)),
      canvas_(std::make_unique<QtCanvas>(QApplication::font(), printer_.get())) {}

QtPrintDevice::~QtPrintDevice() {
  if (painter_.isActive()) painter_.end();
  if (!partPath_.isEmpty()) QFile::remove(partPath_);
}

void QtPrintDevice::UsePdfFile(const std::string& path) {
  pdfPath_ = path;
  printer_->setOutputFormat(QPrinter::PdfFormat);
  printer_->setResolution(kPdfResolution);
  const bool inches = QLocale::system().measurementSystem() == QLocale::ImperialUSSystem;
  printer_->setPageSize(QPageSize(inches ? QPageSize::Letter : QPageSize::A4));
  printer_->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
  printer_->setFullPage(true);
  printer_->setOutputFileName(QString::fromLocal8Bit(path.c_str()));
}

void QtPrintDevice::AdoptDialogChoice() {
  if (printer_->outputFormat() == QPrinter::PdfFormat && !printer_->outputFileName().isEmpty())
    pdfPath_ = printer_->outputFileName().toLocal8Bit().toStdString();
  else
    pdfPath_.clear();
}

Size QtPrintDevice::PageSize() const {
  const QRect r = printer_->pageLayout().paintRectPixels(printer_->resolution());
  return Size{r.width(), r.height()};
}

int QtPrintDevice::PixelsPerInch() const { return printer_->logicalDpiY(); }

void QtPrintDevice::SetCopies(int copies) { printer_->setCopyCount(copies); }

bool QtPrintDevice::BeginDocument() {
  if (painter_.isActive()) painter_.end();
  if (ToPdf()) {
    // The pages go into a new file beside the chosen one first.
    const QFileInfo target(QString::fromLocal8Bit(pdfPath_.c_str()));
    QTemporaryFile part(target.absolutePath() + "/." + target.fileName() + ".XXXXXX");
    part.setAutoRemove(false);
    if (!part.open()) return false;
    partPath_ = part.fileName();
    part.close();
    printer_->setOutputFileName(partPath_);
  }
  if (!painter_.begin(printer_.get())) {
    if (!partPath_.isEmpty()) QFile::remove(partPath_);
    partPath_.clear();
    return false;
  }
  canvas_->SetPainter(&painter_);
  return true;
}

void QtPrintDevice::NewPage() {
  if (painter_.isActive()) printer_->newPage();
}

bool QtPrintDevice::EndDocument() {
  canvas_->SetPainter(nullptr);
  bool ok = painter_.isActive() && painter_.end();
  if (ToPdf()) {
    printer_->setOutputFileName(QString::fromLocal8Bit(pdfPath_.c_str()));
    if (ok) {
      QFile::setPermissions(partPath_, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                           QFileDevice::ReadGroup | QFileDevice::ReadOther);
      ok = std::rename(QFile::encodeName(partPath_).constData(), pdfPath_.c_str()) == 0;
    }
    if (!ok) QFile::remove(partPath_);
    partPath_.clear();
  }
  return ok;
}

void QtPrintDevice::AbortDocument() {
  canvas_->SetPainter(nullptr);
  if (painter_.isActive()) {
    printer_->abort();
    painter_.end();
  }
  if (ToPdf()) {
    printer_->setOutputFileName(QString::fromLocal8Bit(pdfPath_.c_str()));
    if (!partPath_.isEmpty()) QFile::remove(partPath_);
    partPath_.clear();
  }
}

std::string QtPrintDevice::Name() const {
  if (ToPdf()) return pdfPath_;
  return printer_->printerName().toLocal8Bit().toStdString();
}

}  // namespace twk
