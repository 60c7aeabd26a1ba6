// Printing in the editor (Qt, offscreen platform): one page turn of the
// preview window's page (the page's sheet rebuilt at screen resolution and
// painted into the page bitmap by the Qt canvas, the window's controls
// updated), and every printable sheet counted and printed into a PDF file
// through Qt's printer, as Print all sheets does after its preview.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <filesystem>

#include "../PrintBenchWorld.h"
#include "print/PrintPreview.h"
#include "print/qt/PreviewWindow.h"
#include "print/qt/QtPrinter.h"

namespace {

twk::bench::PrintWorld& World() {
  static twk::bench::PrintWorld w;
  return w;
}

void BM_QtPreviewPageTurn(benchmark::State& state) {
  auto& w = World();
  QTemporaryDir dir;
  twk::QtPrintDevice printer;
  printer.UsePdfFile((dir.path() + "/unused.pdf").toStdString());
  twk::SheetPaginator paginator(w.store, printer, &w.marks);
  const twk::Rect margins = twk::MarginRect(paginator.Texts().margins, printer.PageSize(), printer.PixelsPerInch());
  twk::PrintPreview preview(paginator);
  int count = 0;
  for (const std::string& key : w.keys) count += paginator.Paginate(key, margins, twk::PaginateMode::Count);
  preview.Size(count, 96);
  for (const std::string& key : w.keys) paginator.Paginate(key, margins, twk::PaginateMode::Record, &preview);
  preview.Start();
  twk::PreviewWindow window(preview, "bench", nullptr, nullptr);
  for (auto _ : state) {
    if (preview.OnLastPage()) preview.Top();
    else preview.Next();
    window.Render();
  }
  state.counters["pages"] = count;
}
BENCHMARK(BM_QtPreviewPageTurn)->Unit(benchmark::kMillisecond);

void BM_QtAllSheetsToPdf(benchmark::State& state) {
  auto& w = World();
  QTemporaryDir dir;
  int pages = 0;
  for (auto _ : state) {
    twk::QtPrintDevice printer;
    printer.UsePdfFile((dir.path() + "/all.pdf").toStdString());
    twk::SheetPaginator paginator(w.store, printer, &w.marks);
    const twk::Rect margins =
        twk::MarginRect(paginator.Texts().margins, printer.PageSize(), printer.PixelsPerInch());
    pages = 0;
    for (const std::string& key : w.keys) pages += paginator.Paginate(key, margins, twk::PaginateMode::Count);
    if (!printer.BeginDocument()) state.SkipWithError("the PDF file could not be opened");
    for (const std::string& key : w.keys) paginator.Paginate(key, margins, twk::PaginateMode::Print);
    if (!printer.EndDocument()) state.SkipWithError("the PDF file could not be written");
  }
  state.counters["pages"] = pages;
}
BENCHMARK(BM_QtAllSheetsToPdf)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
