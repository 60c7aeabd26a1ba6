// The editor's print commands on Qt: the print object with the platform's
// parts: the installed printers, the printer setup dialog (which offers a PDF
// file too), a PDF file when no printer is installed, the small "printing"
// window with its cancel button, and the preview window.
#pragma once

#include <QDialog>
#include <QPointer>
#include <functional>
#include <memory>
#include <string>

#include "print/PrintObject.h"
#include "print/qt/QtPrinter.h"

class QLabel;
class QPushButton;

namespace twk {

class ImageList;
class PreviewWindow;
class QtImageList;

// The "printing" window: single border, no border icons, a message and one
// button that is both default and cancel.
class PrintingDialog : public QDialog {
  Q_OBJECT
 public:
  PrintingDialog(const std::string& caption, const std::string& message, const std::string& button,
                 std::function<void()> cancel, QWidget* owner);
  QPushButton* Button() const { return button_; }

 protected:
  void reject() override;  // Escape and the window system's close: cancel

 private:
  std::function<void()> cancel_;
  QPushButton* button_;
};

class PrintCommands : public PrintPlatform {
 public:
  // `mainWindow` owns the windows; `toolbarImages` gives the preview its
  // buttons (images 13-17); `markImages` the cell marks' size; `choosePdf`
  // asks for the PDF file's name (false: cancelled).
  PrintCommands(PrintHost& host, QWidget* mainWindow, const QtImageList* toolbarImages, ImageList* markImages,
                std::function<bool(std::string&)> choosePdf);
  ~PrintCommands() override;

  PrintObject& Object() { return *object_; }
  void PrintCurrent() { object_->PrintCurrent(); }
  void PrintAll() { object_->PrintAll(); }
  void Tick() { object_->Tick(); }

  // Test seams: whether a printer counts as installed (default: the
  // system's list), and a hook run once the preview window is up.
  void SetPrinterCheck(std::function<bool()> check) { printerCheck_ = std::move(check); }
  void SetPreviewShown(std::function<void(PreviewWindow&)> hook) { previewShown_ = std::move(hook); }
  PreviewWindow* Preview() const { return preview_; }
  PrintingDialog* Printing() const { return printing_; }
  QtPrintDevice& Device() { return *device_; }

  // PrintPlatform
  bool PrinterInstalled() override;
  bool ChoosePdfFile() override;
  bool PrinterSetup() override;
  PrintDevice& Printer() override { return *device_; }
  void CreatePrintingDialog(const std::string& caption, const std::string& message, const std::string& button,
                            std::function<void()> cancel) override;
  void ShowPrintingDialog() override;
  void DestroyPrintingDialog() override;
  void Pause(int ms) override;
  bool ShowPreview(PrintPreview& preview, const std::string& caption) override;
  int ScreenPixelsPerInch() const override;

 private:
  QPointer<QWidget> mainWindow_;
  const QtImageList* toolbarImages_;
  std::function<bool(std::string&)> choosePdf_;
  std::function<bool()> printerCheck_;
  std::function<void(PreviewWindow&)> previewShown_;
  std::unique_ptr<QtPrintDevice> device_;
  std::unique_ptr<PrintObject> object_;
  QPointer<PrintingDialog> printing_;
  PreviewWindow* preview_ = nullptr;
};

}  // namespace twk
