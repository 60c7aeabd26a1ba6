// A small PDF writer behind the Canvas and PrintDevice interfaces, for
// printing without a window system (`twk208-cli print`). Pages are drawn in
// printer pixels at a chosen resolution (600 pixels per inch by default),
// with the top-left corner as origin, exactly as on a printer; each page
// becomes a content stream scaled to PDF points.
//
// Text uses the PDF standard fonts (Helvetica, bold, oblique; Courier for
// fixed-pitch fonts) in WinAnsiEncoding, which every PDF reader has, so
// nothing is embedded; texts are single-byte Latin-1 and are measured with
// the fonts' own character widths. The output is deterministic: the same
// pages give the same bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "print/Pagination.h"
#include "sheet/Canvas.h"

namespace twk {

namespace pdf {
extern const std::uint16_t kHelveticaWidths[224];
extern const std::uint16_t kHelveticaBoldWidths[224];
// Ascent and descent of the sans-serif face, in 1/1000 em (the line height
// of a text is their sum).
inline constexpr int kAscent = 905;
inline constexpr int kDescent = 212;
}  // namespace pdf

enum class Paper { A4, Letter };

// A4 for most of the world, Letter where the locale's territory uses it
// (read from LC_ALL, LC_PAPER, then LANG, as "xx_TT.charset").
Paper PaperForLocale(const std::string& locale);
Paper PaperFromEnvironment();

class PdfCanvas : public Canvas {
 public:
  explicit PdfCanvas(int pixelsPerInch) : ppi_(pixelsPerInch) {}

  void SetFont(const Font& font) override { font_ = font; }
  const Font& GetFont() const override { return font_; }
  Size TextExtent(const std::string& text) override;
  void FillRect(const Rect& r, Color color) override;
  void Line(Point from, Point to, Color color, int width) override;
  void Polygon(const std::vector<Point>& points, Color fill, Color pen, int penWidth) override;
  void Text(int x, int y, const std::string& text) override;
  void TextClipped(const Rect& clip, int x, int y, const std::string& text) override;
  void Image(const ImageList& images, int index, int x, int y) override;
  void SetClip(const Rect& r) override;
  void ClearClip() override;
  int PixelsPerInch() const override { return ppi_; }

  // The font's em size in pixels: a character height as it is, a cell
  // height three quarters of it (as the editor's canvas takes it), else the
  // point size at this resolution.
  int EmPixels(const Font& font) const;
  // Width of one line of text in the current font, in pixels.
  int TextWidth(const std::string& text) const;

  // The drawing operations since the last TakeContent (a page's stream).
  std::string TakeContent();

 private:
  void Colour(Color c, bool stroke);
  void Emit(const std::string& s) { content_ += s; }

  int ppi_;
  Font font_;
  bool clipped_ = false;
  std::string content_;
};

class PdfPrinter : public PrintDevice {
 public:
  explicit PdfPrinter(Paper paper = Paper::A4, int pixelsPerInch = 600);

  Canvas& PageCanvas() override { return canvas_; }
  Size PageSize() const override { return pixels_; }
  int PixelsPerInch() const override { return ppi_; }
  bool BeginDocument() override;
  void NewPage() override;
  bool EndDocument() override;
  void AbortDocument() override;
  std::string Name() const override { return path_; }

  // Where EndDocument saves the document ("" keeps it in memory only). The
  // file is replaced in one step: a failed save leaves an old file as it was.
  void SetOutputFile(const std::string& path) { path_ = path; }
  int PageCount() const { return static_cast<int>(pages_.size()); }
  // The whole document (after EndDocument).
  const std::string& Document() const { return document_; }

 private:
  void FinishPage();

  Paper paper_;
  int ppi_;
  Size pixels_;
  double widthPt_, heightPt_;
  PdfCanvas canvas_;
  bool open_ = false;
  std::vector<std::string> pages_;
  std::string document_;
  std::string path_;
};

}  // namespace twk
