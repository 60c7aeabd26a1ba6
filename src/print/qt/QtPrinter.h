// The printer of the editor: a PrintDevice over a QPrinter, drawn through
// the sheets' Qt canvas. It prints to the printer chosen in the printer
// setup dialog, or to a PDF file (Qt's PDF output): chosen in that dialog,
// or offered when no printer is installed. A PDF file is written beside its
// final name and renamed over it once complete, so that a failed print
// leaves an existing file as it was.
#pragma once

#include <QPainter>
#include <QPrinter>
#include <memory>
#include <string>

#include "print/Pagination.h"
#include "sheet/qt/QtCanvas.h"

namespace twk {

class QtPrintDevice : public PrintDevice {
 public:
  QtPrintDevice();
  ~QtPrintDevice() override;

  QPrinter& Printer() { return *printer_; }
  // PDF output to `path`: the paper by the locale (Letter where the locale
  // measures in inches, else A4), the whole sheet printable, 600 pixels per
  // inch.
  void UsePdfFile(const std::string& path);
  // After the printer setup dialog: a PDF file chosen there is written the
  // safe way too.
  void AdoptDialogChoice();
  bool ToPdf() const { return !pdfPath_.empty(); }

  Canvas& PageCanvas() override { return *canvas_; }
  Size PageSize() const override;
  int PixelsPerInch() const override;
  void SetCopies(int copies) override;
  bool BeginDocument() override;
  void NewPage() override;
  bool EndDocument() override;
  void AbortDocument() override;
  std::string Name() const override;

 private:
  std::unique_ptr<QPrinter> printer_;
  QPainter painter_;
  std::unique_ptr<QtCanvas> canvas_;
  std::string pdfPath_;  // the file the user chose
  QString partPath_;     // where the pages are written first
};

}  // namespace twk
