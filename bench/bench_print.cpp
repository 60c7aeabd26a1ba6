// Printing without a window (`twk208-cli print`): count and print every
// printable sheet of the tree into a PDF file (A4, 600 pixels per inch,
// saved atomically), and one page turn of the preview's model (the page's
// sheet rebuilt, adjusted and painted on the recording canvas at screen
// resolution). Run with --benchmark_repetitions=N for the median.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "PrintBenchWorld.h"
#include "print/PdfWriter.h"
#include "sheet/RecordingCanvas.h"

namespace {

using twk::bench::PrintWorld;

void BM_AllSheetsToPdf(benchmark::State& state) {
  PrintWorld& w = PrintWorld::Get();
  const std::string out = (std::filesystem::temp_directory_path() / "twk208-bench-print.pdf").string();
  int pages = 0;
  std::size_t bytes = 0;
  for (auto _ : state) {
    twk::PdfPrinter printer(twk::Paper::A4);
    printer.SetOutputFile(out);
    twk::SheetPaginator paginator(w.store, printer, &w.marks);
    pages = w.PrintAll(paginator);
    if (pages < 0) state.SkipWithError("the PDF file could not be written");
    bytes = printer.Document().size();
  }
  std::filesystem::remove(out);
  state.counters["sheets"] = static_cast<double>(w.keys.size());
  state.counters["pages"] = pages;
  state.counters["pdf_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_AllSheetsToPdf)->Unit(benchmark::kMillisecond);

void BM_PreviewPageTurn(benchmark::State& state) {
  PrintWorld& w = PrintWorld::Get();
  twk::PdfPrinter printer(twk::Paper::A4);
  twk::SheetPaginator paginator(w.store, printer, &w.marks);
  twk::PrintPreview preview(paginator);
  w.Record(paginator, preview, 96);
  twk::RecordingCanvas bitmap(96);
  for (auto _ : state) {
    if (preview.OnLastPage())
      preview.Top();
    else
      preview.Next();
    bitmap.Clear();
    preview.Render(bitmap, 10);
    benchmark::DoNotOptimize(bitmap.Calls().size());
  }
  state.counters["pages"] = preview.PageCount();
}
BENCHMARK(BM_PreviewPageTurn)->Unit(benchmark::kMillisecond);

}  // namespace
