#include "print/PdfWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/AtomicFile.h"
#include "sheet/CellPainter.h"

namespace twk {

namespace {

// A number with up to four decimals, independent of the C locale.
std::string Num(double v) {
  const long long scaled = std::llround(v * 10000.0);
  const bool negative = scaled < 0;
  const long long a = negative ? -scaled : scaled;
  std::string s = (negative ? "-" : "") + std::to_string(a / 10000);
  long long frac = a % 10000;
  if (frac != 0) {
    std::string f = std::to_string(frac);
    f.insert(0, 4 - f.size(), '0');
    while (!f.empty() && f.back() == '0') f.pop_back();
    s += "." + f;
  }
  return s;
}

std::string Int(int v) { return std::to_string(v); }

bool FixedFace(const Font& f) {
  return f.pitch == FontPitch::Fixed || f.face.find("Courier") != std::string::npos ||
         f.face.find("Mono") != std::string::npos;
}

// /F1-/F4 Helvetica (regular, bold, oblique, bold oblique), /F5-/F8 Courier.
int FontNumber(const Font& f) {
  int n = FixedFace(f) ? 5 : 1;
  if (f.style & fsBold) n += 1;
  if (f.style & fsItalic) n += 2;
  return n;
}

constexpr const char* kBaseFonts[8] = {
    "Helvetica", "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique",
    "Courier",   "Courier-Bold",   "Courier-Oblique",   "Courier-BoldOblique"};

// The byte the document holds for a character (WinAnsiEncoding; the C1
// controls and DEL, which Latin-1 text never prints, become "?").
unsigned char Printed(unsigned char c) { return (c < 0x20 || (c >= 0x7F && c <= 0x9F)) ? '?' : c; }

std::string Escaped(const std::string& text) {
  std::string out;
  out.reserve(text.size() + 2);
  out += '(';
  for (char ch : text) {
    const unsigned char c = Printed(static_cast<unsigned char>(ch));
    if (c == '(' || c == ')' || c == '\\') out += '\\';
    out += static_cast<char>(c);
  }
  out += ')';
  return out;
}

int CeilDiv1000(long long v) { return static_cast<int>((v + 999) / 1000); }

}  // namespace

// ---- paper ---------------------------------------------------------------------------

Paper PaperForLocale(const std::string& locale) {
  const auto underscore = locale.find('_');
  if (underscore == std::string::npos) return Paper::A4;
  const std::string territory = locale.substr(underscore + 1, 2);
  static const char* const kLetter[] = {"US", "CA", "MX", "PH", "CL", "CO", "CR",
                                        "GT", "NI", "PA", "PR", "SV", "VE", "DO"};
  for (const char* t : kLetter)
    if (territory == t) return Paper::Letter;
  return Paper::A4;
}

Paper PaperFromEnvironment() {
  for (const char* name : {"LC_ALL", "LC_PAPER", "LANG"}) {
    const char* v = std::getenv(name);
    if (v != nullptr && *v != '\0') return PaperForLocale(v);
  }
  return Paper::A4;
}

// ---- canvas --------------------------------------------------------------------------

int PdfCanvas::EmPixels(const Font& f) const {
  if (f.height < 0) return -f.height;
  if (f.height > 0) return std::max(1, f.height * 3 / 4);
  if (f.size > 0) return std::max(1, f.size * ppi_ / 72);
  return 13;
}

int PdfCanvas::TextWidth(const std::string& text) const {
  const int em = EmPixels(font_);
  long long units = 0;
  if (FixedFace(font_)) {
    units = 600LL * static_cast<long long>(text.size());
  } else {
    const std::uint16_t* widths = (font_.style & fsBold) ? pdf::kHelveticaBoldWidths : pdf::kHelveticaWidths;
    for (char ch : text) units += widths[Printed(static_cast<unsigned char>(ch)) - 0x20];
  }
  return static_cast<int>((units * em + 500) / 1000);
}

Size PdfCanvas::TextExtent(const std::string& text) {
  const int em = EmPixels(font_);
  return Size{TextWidth(text), CeilDiv1000(1LL * em * pdf::kAscent) + CeilDiv1000(1LL * em * pdf::kDescent)};
}

void PdfCanvas::Colour(Color c, bool stroke) {
  const Color rgb = Resolve(c);
  const double r = (rgb & 0xFF) / 255.0, g = ((rgb >> 8) & 0xFF) / 255.0, b = ((rgb >> 16) & 0xFF) / 255.0;
  Emit(Num(r) + " " + Num(g) + " " + Num(b) + (stroke ? " RG\n" : " rg\n"));
}

void PdfCanvas::FillRect(const Rect& r, Color color) {
  if (r.IsEmpty()) return;
  Colour(color, false);
  Emit(Int(r.left) + " " + Int(r.top) + " " + Int(r.Width()) + " " + Int(r.Height()) + " re f\n");
}

void PdfCanvas::Line(Point from, Point to, Color color, int width) {
  const int w = std::max(width, 1);
  const int before = (w - 1) / 2;
  if (from.y == to.y) {  // horizontal: the pixels from `from` up to `to`
    FillRect(
        Rect{std::min(from.x, to.x + 1), from.y - before, std::max(from.x + 1, to.x), from.y - before + w},
        color);
  } else if (from.x == to.x) {
    FillRect(
        Rect{from.x - before, std::min(from.y, to.y + 1), from.x - before + w, std::max(from.y + 1, to.y)},
        color);
  } else {
    Colour(color, true);
    Emit(Int(w) + " w " + Num(from.x + 0.5) + " " + Num(from.y + 0.5) + " m " + Num(to.x + 0.5) + " " +
         Num(to.y + 0.5) + " l S\n");
  }
}

void PdfCanvas::Polygon(const std::vector<Point>& points, Color fill, Color pen, int penWidth) {
  if (points.empty()) return;
  Colour(fill, false);
  Colour(pen, true);
  std::string path = Int(std::max(penWidth, 1)) + " w ";
  for (std::size_t i = 0; i < points.size(); ++i)
    path += Int(points[i].x) + " " + Int(points[i].y) + (i == 0 ? " m " : " l ");
  Emit(path + "h B\n");
}

void PdfCanvas::Text(int x, int y, const std::string& text) {
  if (text.empty()) return;
  const int em = EmPixels(font_);
  Colour(font_.color, false);
  const int baseline = y + CeilDiv1000(1LL * em * pdf::kAscent);
  Emit("BT /F" + Int(FontNumber(font_)) + " " + Int(em) + " Tf 1 0 0 -1 " + Int(x) + " " + Int(baseline) +
       " Tm " + Escaped(text) + " Tj ET\n");
}

void PdfCanvas::TextClipped(const Rect& clip, int x, int y, const std::string& text) {
  if (clip.IsEmpty()) return;
  Emit("q " + Int(clip.left) + " " + Int(clip.top) + " " + Int(clip.Width()) + " " + Int(clip.Height()) +
       " re W n\n");
  Text(x, y, text);
  Emit("Q\n");
}

void PdfCanvas::Image(const ImageList& images, int index, int x, int y) {
  // No pictures on paper: the printed figures at the list's size.
  if (index == 5)
    CellPainter::ErrorFigure(*this, x, y, images.Width());
  else if (index == 4)
    CellPainter::WarningFigure(*this, x, y, images.Width());
}

void PdfCanvas::SetClip(const Rect& r) {
  if (clipped_) Emit("Q\n");
  Emit("q " + Int(r.left) + " " + Int(r.top) + " " + Int(std::max(r.Width(), 0)) + " " +
       Int(std::max(r.Height(), 0)) + " re W n\n");
  clipped_ = true;
}

void PdfCanvas::ClearClip() {
  if (!clipped_) return;
  Emit("Q\n");
  clipped_ = false;
}

std::string PdfCanvas::TakeContent() {
  ClearClip();
  std::string out;
  out.swap(content_);
  return out;
}

// ---- printer -------------------------------------------------------------------------

PdfPrinter::PdfPrinter(Paper paper, int pixelsPerInch)
    : paper_(paper), ppi_(std::max(pixelsPerInch, 72)), canvas_(ppi_) {
  const double widthIn = paper_ == Paper::A4 ? 210 / 25.4 : 8.5;
  const double heightIn = paper_ == Paper::A4 ? 297 / 25.4 : 11.0;
  widthPt_ = widthIn * 72;
  heightPt_ = heightIn * 72;
  pixels_ = Size{static_cast<int>(widthIn * ppi_), static_cast<int>(heightIn * ppi_)};
}

bool PdfPrinter::BeginDocument() {
  pages_.clear();
  document_.clear();
  canvas_.TakeContent();
  open_ = true;
  return true;
}

void PdfPrinter::FinishPage() {
  const std::string scale = Num(72.0 / ppi_);
  pages_.push_back("q " + scale + " 0 0 -" + scale + " 0 " + Num(heightPt_) + " cm\n" +
                   canvas_.TakeContent() + "Q\n");
}

void PdfPrinter::AbortDocument() {
  canvas_.TakeContent();
  pages_.clear();
  document_.clear();
  open_ = false;
}

void PdfPrinter::NewPage() {
  if (open_) FinishPage();
}

bool PdfPrinter::EndDocument() {
  if (!open_) return false;
  FinishPage();
  open_ = false;

  std::string& d = document_;
  std::vector<std::size_t> offsets;
  auto object = [&](const std::string& body) {
    offsets.push_back(d.size());
    d += Int(static_cast<int>(offsets.size())) + " 0 obj\n" + body + "\nendobj\n";
  };
  const int fonts = 8;
  const int firstPage = 3 + fonts;  // after the catalog, the page tree and the fonts
  d = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
  object("<< /Type /Catalog /Pages 2 0 R >>");
  std::string kids, fontRefs;
  for (std::size_t i = 0; i < pages_.size(); ++i) kids += Int(firstPage + 2 * static_cast<int>(i)) + " 0 R ";
  for (int f = 0; f < fonts; ++f) fontRefs += "/F" + Int(f + 1) + " " + Int(3 + f) + " 0 R ";
  object("<< /Type /Pages /Kids [ " + kids + "] /Count " + Int(PageCount()) + " /MediaBox [0 0 " +
         Num(widthPt_) + " " + Num(heightPt_) + "] /Resources << /Font << " + fontRefs + ">> >> >>");
  for (const char* base : kBaseFonts)
    object(std::string("<< /Type /Font /Subtype /Type1 /BaseFont /") + base +
           " /Encoding /WinAnsiEncoding >>");
  for (std::size_t i = 0; i < pages_.size(); ++i) {
    object("<< /Type /Page /Parent 2 0 R /Contents " + Int(firstPage + 2 * static_cast<int>(i) + 1) +
           " 0 R >>");
    object("<< /Length " + Int(static_cast<int>(pages_[i].size())) + " >>\nstream\n" + pages_[i] +
           "endstream");
  }
  object("<< /Producer (TW-K208 Memory Editor) >>");
  const std::size_t xref = d.size();
  d += "xref\n0 " + Int(static_cast<int>(offsets.size()) + 1) + "\n0000000000 65535 f \n";
  for (std::size_t off : offsets) {
    std::string n = std::to_string(off);
    d += std::string(10 - n.size(), '0') + n + " 00000 n \n";
  }
  d += "trailer\n<< /Size " + Int(static_cast<int>(offsets.size()) + 1) + " /Root 1 0 R /Info " +
       Int(static_cast<int>(offsets.size())) + " 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  if (path_.empty()) return true;
  return WriteFileAtomically(path_, d) == AtomicWriteResult::Ok;
}

}  // namespace twk
