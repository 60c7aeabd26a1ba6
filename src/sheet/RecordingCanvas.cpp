/*
 * Each drawing call appends one Call value to calls_ through Make, and text calls also record the
 * font in effect. Lines turns the recorded list into one comparable text line per call through
 * LineOf. TextExtent draws nothing: it applies the fixed font rule and counts itself in
 * measurements_, so tests can check how often text was measured.
 */
#include "sheet/RecordingCanvas.h"

#include <cstdio>
#include <cstdlib>

namespace twk {

namespace {

// Prints at least six uppercase hex digits; a colour with bits set above the low 24 prints more,
// as in "#80000005".
std::string Hex(Color c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "#%06X", static_cast<unsigned>(c));
  return buf;
}

std::string RectText(const Rect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

std::string PointText(Point p) { return std::to_string(p.x) + "," + std::to_string(p.y); }

}  // namespace

// A zero height is measured as 13; a negative height counts by its magnitude, so -20 and 20 give
// the same line.
int RecordingCanvas::LineHeightOf(const Font& f) { return f.height == 0 ? 13 : std::abs(f.height); }

int RecordingCanvas::CharWidthOf(const Font& f) {
  // Integer halving: height 13 gives 6 per character, and heights of 1 or -1 would give 0, hence
  // the floor of 1.
  const int w = LineHeightOf(f) / 2;
  return w < 1 ? 1 : w;
}

Size RecordingCanvas::TextExtent(const std::string& text) {
  ++measurements_;
  // The width is the byte count times the character width, so a multibyte character counts once
  // per byte; "abc" at height 13 measures 18 by 13.
  return Size{static_cast<int>(text.size()) * CharWidthOf(font_), LineHeightOf(font_)};
}

RecordingCanvas::Call RecordingCanvas::Make(Op op, Rect r, std::vector<Point> points, Color color) {
  Call c;
  c.op = op;
  c.rect = r;
  c.points = std::move(points);
  c.color = color;
  return c;
}

void RecordingCanvas::FillRect(const Rect& r, Color color) { calls_.push_back(Make(Op::Fill, r, {}, color)); }

void RecordingCanvas::Line(Point from, Point to, Color color, int width) {
  Call c = Make(Op::Line, {}, {from, to}, color);
  c.width = width;
  calls_.push_back(std::move(c));
}

void RecordingCanvas::Polygon(const std::vector<Point>& points, Color fill, Color pen, int penWidth) {
  Call c = Make(Op::Polygon, {}, points, fill);
  c.pen = pen;
  c.width = penWidth;
  calls_.push_back(std::move(c));
}

void RecordingCanvas::Text(int x, int y, const std::string& text) {
  Call c = Make(Op::Text, {}, {Point{x, y}}, font_.color);
  c.text = text;
  c.font = font_;
  calls_.push_back(std::move(c));
}

void RecordingCanvas::TextClipped(const Rect& clip, int x, int y, const std::string& text) {
  Call c = Make(Op::TextClipped, clip, {Point{x, y}}, font_.color);
  c.text = text;
  c.font = font_;
  calls_.push_back(std::move(c));
}

void RecordingCanvas::Image(const ImageList&, int index, int x, int y) {
  Call c = Make(Op::Image, {}, {Point{x, y}}, 0);
  // The image index is kept in the width field, which LineOf prints right after "image".
  c.width = index;
  calls_.push_back(std::move(c));
}

void RecordingCanvas::SetClip(const Rect& r) { calls_.push_back(Make(Op::Clip, r, {}, 0)); }

void RecordingCanvas::ClearClip() { calls_.push_back(Make(Op::ClearClip, {}, {}, 0)); }

std::string RecordingCanvas::LineOf(const Call& c) {
  switch (c.op) {
    case Op::Fill: return "fill " + RectText(c.rect) + " " + Hex(c.color);
    case Op::Line:
      return "line " + PointText(c.points[0]) + " " + PointText(c.points[1]) + " " + Hex(c.color) + " w" +
             std::to_string(c.width);
    case Op::Polygon: {
      std::string s = "polygon " + Hex(c.color) + " " + Hex(c.pen) + " w" + std::to_string(c.width) + " [";
      // Points are separated by single spaces, with none before the first.
      for (size_t i = 0; i < c.points.size(); ++i) s += (i ? " " : "") + PointText(c.points[i]);
      return s + "]";
    }
    case Op::Text: return "text " + PointText(c.points[0]) + " " + Hex(c.color) + " \"" + c.text + "\"";
    case Op::TextClipped:
      return "clipped " + RectText(c.rect) + " " + PointText(c.points[0]) + " " + Hex(c.color) + " \"" +
             c.text + "\"";
    case Op::Image: return "image " + std::to_string(c.width) + " " + PointText(c.points[0]);
    case Op::Clip: return "clip " + RectText(c.rect);
    case Op::ClearClip: return "noclip";
  }
  // Reached only for an Op value outside the enum's listed members.
  return {};
}

std::vector<std::string> RecordingCanvas::Lines() const {
  std::vector<std::string> out;
  out.reserve(calls_.size());
  for (const auto& c : calls_) out.push_back(LineOf(c));
  return out;
}

}  // namespace twk
