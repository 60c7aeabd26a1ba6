// Small in-memory resources and a recording printer for the print tests.
//
// At 192 pixels per inch (print scale 2) and 10 points the sheets' base
// font is 26 pixels high: on the recording canvas a character is 13 pixels
// wide and a line 26 high; cells add 8 x 2 pixels to their text's width and
// 2 x 2 to its height. The frame font (9 points) is 24 pixels high, so the
// rule is 3 pixels thick and the body lies 24 + 18 pixels inside each margin.
#pragma once

#include <string>
#include <vector>

#include "print/Pagination.h"
#include "sheet/RecordingCanvas.h"

namespace twk::test {

inline constexpr int kPpi = 192;
inline constexpr int kFrameSpace = 24 + 6 * 3;  // line height + six rule thicknesses

// The print texts, then a sheet per entry: key, style line, cell lines.
struct SheetSpec {
  std::string key;
  std::string style;
  std::vector<std::string> cells;
};
inline std::vector<std::string> PrintResources(const std::vector<SheetSpec>& sheets,
                                               const std::string& margins = "0, 0, 0, 0") {
  std::vector<std::string> lines = {
      "#GI_Sys_AppTitle",
      "Test Editor",
      "#GI_Sys_AppTitleRev",
      "Test Editor Rev. 9",
      "#GI_Sys_Maker",
      "Test Maker",
      "#GI_Sys_Printer_Margins",
      margins,
      "#GI_Sys_Printer_FrameFont",
      "9",
      "#GI_Sys_Printer_PrintingDialog",
      "Printing",
      "Sending the pages",
      "Stop",
      "#GI_Sys_Printer_NoPrinter",
      "No printer is installed.",
      "#GI_Sys_Printer_Failed",
      "Could not print to %s.",
  };
  for (const SheetSpec& s : sheets) {
    lines.insert(lines.end(), {"#" + s.key + "_Style", s.style, "#" + s.key + "_BasicCell",
                               "{H(Font=,,clBlack,-10,,,)}", "#" + s.key + "_Cells"});
    lines.insert(lines.end(), s.cells.begin(), s.cells.end());
    lines.push_back("#");
  }
  return lines;
}

// A data sheet: a fixed header row and column, then `rows` rows of the
// given cells (the row number in the fixed column).
inline SheetSpec DataSheet(const std::string& key, int rows, const std::vector<std::string>& heads,
                           const std::vector<std::string>& cells, const std::string& extraStyle = "") {
  SheetSpec s{key,
              "(TitleString=Sheet " + key + ")(TitleFont=,,clWhite,-15,,fsBold,)(FixedCols=1)(FixedRows=1)" +
                  extraStyle,
              {}};
  std::string head = "{W}No.";
  for (const std::string& h : heads) head += "|" + h;
  s.cells.push_back(head);
  s.cells.push_back(":(LoopFrom " + std::to_string(rows) + ")");
  std::string row = "{W}000";
  for (const std::string& c : cells) row += "|" + c;
  s.cells.push_back(row);
  s.cells.push_back(":(LoopTo)");
  return s;
}

// A printer that records what is drawn and the document's steps.
class RecordingPrinter : public PrintDevice {
 public:
  RecordingPrinter(Size page, int ppi = kPpi) : canvas(ppi), page_(page) {}
  Canvas& PageCanvas() override { return canvas; }
  Size PageSize() const override { return page_; }
  int PixelsPerInch() const override { return canvas.PixelsPerInch(); }
  void SetCopies(int n) override { copies = n; }
  bool BeginDocument() override {
    steps.push_back("begin");
    return beginOk;
  }
  void NewPage() override { steps.push_back("page"); }
  bool EndDocument() override {
    steps.push_back("end");
    return endOk;
  }
  void AbortDocument() override { steps.push_back("abort"); }
  std::string Name() const override { return "TestPrinter"; }
  // The texts drawn, in order.
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const auto& c : canvas.Calls())
      if (c.op == RecordingCanvas::Op::Text || c.op == RecordingCanvas::Op::TextClipped)
        out.push_back(c.text);
    return out;
  }

  RecordingCanvas canvas;
  std::vector<std::string> steps;
  int copies = 0;
  bool beginOk = true, endOk = true;

 private:
  Size page_;
};

// Keeps the recorded pages.
struct PageList : PageRecorder {
  struct Page {
    std::string key;
    Rect margins;
    Block block;
    Rect extent;
    int fontHeight;
  };
  void AddPage(const std::string& key, const Rect& margins, const Block& block, const Rect& extent,
               int fontHeight) override {
    pages.push_back({key, margins, block, extent, fontHeight});
  }
  std::vector<Page> pages;
};

}  // namespace twk::test
