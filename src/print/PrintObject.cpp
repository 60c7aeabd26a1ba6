#include "print/PrintObject.h"

#include "text/TextStore.h"

namespace twk {

namespace {

// "%s" of a message replaced by `name` (the text as it is without one).
std::string WithName(const std::string& format, const std::string& name) {
  const auto at = format.find("%s");
  return at == std::string::npos ? format : format.substr(0, at) + name + format.substr(at + 2);
}

}  // namespace

PrintObject::PrintObject(TextStore& store, PrintHost& host, PrintPlatform& platform, ImageList* images)
    : store_(store), host_(host), platform_(platform), images_(images) {}

PrintObject::~PrintObject() = default;

void PrintObject::PrintCurrent() { Start(false); }
void PrintObject::PrintAll() { Start(true); }

void PrintObject::Start(bool all) {
  host_.CommitEditors();
  if (jobActive_) return;  // the last print-all job is still printing
  // The open sheet keeps its column widths; without one nothing happens.
  const std::string open = host_.OpenSheetKey();
  if (open.empty()) return;
  host_.SaveOpenSheetColumnWidths();
  sheetKeys_ = all ? host_.TreeSheetKeys() : std::vector<std::string>{open};
  const PrintTexts texts = ReadPrintTexts(store_);

  // A printer, or a PDF file when none is installed.
  if (!platform_.PrinterInstalled()) {
    host_.ShowError(texts.noPrinter, texts.appTitle);
    if (!platform_.ChoosePdfFile()) return;
  } else if (!platform_.PrinterSetup()) {
    return;
  }

  // The printing dialog (hidden), the margins.
  host_.SetMainWindowEnabled(false);
  platform_.CreatePrintingDialog(texts.dialogCaption, texts.dialogMessage, texts.dialogButton,
                                 [this] { Cancel(); });
  cancel_ = false;
  failed_ = false;
  PrintDevice& printer = platform_.Printer();
  printer.SetCopies(1);
  margins_ = MarginRect(texts.margins, printer.PageSize(), printer.PixelsPerInch());
  paginator_ = std::make_unique<SheetPaginator>(store_, printer, images_);
  paginator_->SetFontPoints(host_.PrintFontSize());
  paginator_->SetCancelFlag(&cancel_);
  paginator_->SetPageStarted(false);
  paginator_->SetPageHook([this] { platform_.Pause(0); });

  // Count, record and preview.
  preview_ = std::make_unique<PrintPreview>(*paginator_);
  int count = 0;
  for (const std::string& key : sheetKeys_) count += paginator_->Paginate(key, margins_, PaginateMode::Count);
  bool print = false;
  if (count > 0) {
    preview_->Size(count, platform_.ScreenPixelsPerInch());
    for (const std::string& key : sheetKeys_)
      paginator_->Paginate(key, margins_, PaginateMode::Record, preview_.get());
    preview_->Start();
    print = platform_.ShowPreview(*preview_, texts.appTitle);
    // The Setting dialog's font size is kept.
    if (paginator_->FontPoints() != host_.PrintFontSize()) host_.SetPrintFontSize(paginator_->FontPoints());
  }
  preview_.reset();

  // Nothing to print.
  if (!print || count == 0) {
    Finish();
    return;
  }
  platform_.ShowPrintingDialog();
  platform_.Pause(10);
  if (!all) {
    // Print current finishes here.
    if (!printer.BeginDocument()) {
      Failed();
    } else {
      paginator_->Paginate(open, margins_, PaginateMode::Print);
      EndDocument();
    }
    Finish();
    return;
  }
  // Print all: one sheet per tick.
  jobPosition_ = 0;
  jobActive_ = true;
}

void PrintObject::Tick() {
  if (!jobActive_) return;
  PrintDevice& printer = paginator_->Printer();
  if (jobPosition_ == 0 && !printer.BeginDocument()) {
    jobActive_ = false;
    Failed();
    Finish();
    return;
  }
  if (jobPosition_ < sheetKeys_.size() && !cancel_)
    paginator_->Paginate(sheetKeys_[jobPosition_], margins_, PaginateMode::Print);
  ++jobPosition_;
  if (jobPosition_ >= sheetKeys_.size()) {
    jobActive_ = false;
    EndDocument();
    Finish();
  }
}

void PrintObject::EndDocument() {
  PrintDevice& printer = paginator_->Printer();
  // A job cancelled before its first page prints no empty page.
  if (!paginator_->PageStarted())
    printer.AbortDocument();
  else if (!printer.EndDocument())
    Failed();
}

void PrintObject::Failed() { failed_ = true; }

void PrintObject::Finish() {
  host_.SetMainWindowEnabled(true);
  host_.FocusMainWindow();
  platform_.DestroyPrintingDialog();
  sheetKeys_.clear();
  if (failed_) {
    // Reported once the main window (the box's owner) works again.
    failed_ = false;
    const PrintTexts texts = ReadPrintTexts(store_);
    host_.ShowError(WithName(texts.printFailed, paginator_->Printer().Name()), texts.appTitle);
  }
}

}  // namespace twk
