// The maker tools' EEPROM debug window (Qt, offscreen platform): the window
// opened over the whole image (its 257-row sheet of 4096 byte cells built
// and laid out), rendered as it appears, and every one of its cells painted
// by the Qt canvas, as scrolling through the whole image paints them.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include "../PrintBenchWorld.h"
#include "QtBenchMain.h"
#include "sheet/Sheet.h"
#include "sheet/qt/QtCanvas.h"
#include "sheet/qt/SheetView.h"
#include "tools/qt/MakerWindows.h"

namespace {

using twk::bench::PrintWorld;

void BM_EeDebugWindowOpenAndPaintAll(benchmark::State& state) {
  PrintWorld::Get();  // the resources, the document, the label handler
  QWidget main;
  main.resize(800, 600);
  int cells = 0;
  for (auto _ : state) {
    twk::cuiEeDebugWin* win = twk::cuiEeDebugWin::Open(&main, nullptr);
    if (win == nullptr) {
      state.SkipWithError("the window did not open");
      break;
    }
    QImage shown = win->grab().toImage();
    benchmark::DoNotOptimize(shown.constBits());
    twk::Sheet* sheet = win->View()->CurrentSheet();
    const twk::GridModel& m = sheet->Grid();
    QImage all(m.TotalWidth(), m.TotalHeight(), QImage::Format_RGB32);
    {
      QPainter painter(&all);
      twk::QtCanvas canvas(win->font(), &all);
      canvas.SetPainter(&painter);
      sheet->PaintAll(canvas);
      canvas.SetPainter(nullptr);
    }
    cells = m.ColCount() * m.RowCount();
    delete win;
  }
  state.counters["cells"] = cells;
}
BENCHMARK(BM_EeDebugWindowOpenAndPaintAll)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunQtBenchmarks(argc, argv); }
