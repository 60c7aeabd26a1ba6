// The print object: the two print commands of the main window (print the
// current sheet, print every sheet of the navigation tree), both through
// the modal preview. Print current finishes inside the command; print all
// prints one sheet per tick of the object's 50 ms task while the main
// window stays disabled, so that the printing dialog's button can stop it
// between sheets.
//
// It reaches the main frame through PrintHost and the toolkit (printer,
// dialogs, preview window) through PrintPlatform; the editor implements
// both, the tests implement them in memory.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "print/Pagination.h"
#include "print/PrintPreview.h"

namespace twk {

class ImageList;
class TextStore;

// What the print object needs from the main frame.
class PrintHost {
 public:
  virtual ~PrintHost() = default;
  // Open editors commit (kCommitEditors).
  virtual void CommitEditors() = 0;
  // The key of the sheet open in the main window; "" when none is open.
  virtual std::string OpenSheetKey() const = 0;
  // The open sheet keeps its column widths, so the printed sheets use them.
  virtual void SaveOpenSheetColumnWidths() = 0;
  // The sheet keys of the navigation tree's nodes, in tree order.
  virtual std::vector<std::string> TreeSheetKeys() const = 0;
  virtual void SetMainWindowEnabled(bool enabled) = 0;
  virtual void FocusMainWindow() = 0;
  // The "FontSize Printer" setting (8-12).
  virtual int PrintFontSize() const = 0;
  virtual void SetPrintFontSize(int points) = 0;
  // A message box with the error icon, captioned `caption`.
  virtual void ShowError(const std::string& text, const std::string& caption) = 0;
};

// The toolkit's printing parts.
class PrintPlatform {
 public:
  virtual ~PrintPlatform() = default;
  virtual bool PrinterInstalled() = 0;
  // Offered after the no-printer message: saving the pages as a PDF file
  // instead. True when the user chose a file (the printer then writes it).
  virtual bool ChoosePdfFile() = 0;
  // The printer setup dialog (it offers a PDF file too); false: cancelled.
  virtual bool PrinterSetup() = 0;
  virtual PrintDevice& Printer() = 0;
  // The small "printing" window: built hidden, then shown; its one button
  // calls `cancel`.
  virtual void CreatePrintingDialog(const std::string& caption, const std::string& message,
                                    const std::string& button, std::function<void()> cancel) = 0;
  virtual void ShowPrintingDialog() = 0;
  virtual void DestroyPrintingDialog() = 0;
  // Lets the window system run for `ms` milliseconds (the printing dialog
  // paints and its button works).
  virtual void Pause(int ms) = 0;
  // Shows the preview modally; true when its Print button was pressed.
  virtual bool ShowPreview(PrintPreview& preview, const std::string& caption) = 0;
  // Pixels per inch of the screen the preview shows on.
  virtual int ScreenPixelsPerInch() const = 0;
};

class PrintObject {
 public:
  static constexpr int kTickMs = 50;

  // `images` (not owned, may be null) gives the sheets their mark size.
  PrintObject(TextStore& store, PrintHost& host, PrintPlatform& platform, ImageList* images);
  ~PrintObject();
  PrintObject(const PrintObject&) = delete;
  PrintObject& operator=(const PrintObject&) = delete;

  void PrintCurrent();
  void PrintAll();
  // One tick of the 50 ms task: a print-all job prints its next sheet.
  void Tick();

  bool JobActive() const { return jobActive_; }
  // The sheets of the print-all job printed so far.
  std::size_t JobPosition() const { return jobPosition_; }
  // The printing dialog's button: no further page is printed.
  void Cancel() { cancel_ = true; }
  bool Cancelled() const { return cancel_; }
  // The preview while it exists (during the modal preview).
  PrintPreview* Preview() const { return preview_.get(); }
  const std::vector<std::string>& SheetKeys() const { return sheetKeys_; }
  const Rect& Margins() const { return margins_; }

 private:
  void Start(bool all);
  void Finish();
  void EndDocument();
  void Failed();

  TextStore& store_;
  PrintHost& host_;
  PrintPlatform& platform_;
  ImageList* images_;
  std::vector<std::string> sheetKeys_;
  Rect margins_;
  bool cancel_ = false;
  bool jobActive_ = false;
  std::size_t jobPosition_ = 0;
  bool failed_ = false;
  std::unique_ptr<SheetPaginator> paginator_;
  std::unique_ptr<PrintPreview> preview_;
};

}  // namespace twk
