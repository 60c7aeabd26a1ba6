// Printing in the editor (Qt, offscreen platform): one page turn of the
// preview window's page (the page's sheet rebuilt at screen resolution and
// painted into the page bitmap by the Qt canvas, the window's controls
// updated), and every printable sheet counted and printed into a PDF file
// through Qt's printer, as Print all sheets does after its preview.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include "../PrintBenchWorld.h"
#include "QtBenchMain.h"
#include "print/qt/PreviewWindow.h"
#include "print/qt/QtPrinter.h"

namespace {

using twk::bench::PrintWorld;

void BM_QtPreviewPageTurn(benchmark::State& state) {
  PrintWorld& w = PrintWorld::Get();
  QTemporaryDir dir;
  twk::QtPrintDevice printer;
  printer.UsePdfFile((dir.path() + "/unused.pdf").toStdString());
  twk::SheetPaginator paginator(w.store, printer, &w.marks);
  twk::PrintPreview preview(paginator);
  w.Record(paginator, preview, 96);
  twk::PreviewWindow window(preview, "bench", nullptr, nullptr);
  for (auto _ : state) {
    if (preview.OnLastPage())
      preview.Top();
    else
      preview.Next();
    window.Render();
  }
  state.counters["pages"] = preview.PageCount();
}
BENCHMARK(BM_QtPreviewPageTurn)->Unit(benchmark::kMillisecond);

void BM_QtAllSheetsToPdf(benchmark::State& state) {
  PrintWorld& w = PrintWorld::Get();
  QTemporaryDir dir;
  int pages = 0;
  for (auto _ : state) {
    twk::QtPrintDevice printer;
    printer.UsePdfFile((dir.path() + "/all.pdf").toStdString());
    twk::SheetPaginator paginator(w.store, printer, &w.marks);
    pages = w.PrintAll(paginator);
    if (pages < 0) state.SkipWithError("the PDF file could not be written");
  }
  state.counters["pages"] = pages;
}
BENCHMARK(BM_QtAllSheetsToPdf)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunQtBenchmarks(argc, argv); }
