#include "print/PrintLayout.h"

#include <charconv>
#include <cstdlib>

#include "sheet/Canvas.h"
#include "sheet/CellPainter.h"
#include "text/TextStore.h"

namespace twk {

namespace {

std::string_view TrimBlanks(std::string_view s) {
  const auto a = s.find_first_not_of(" \t");
  if (a == std::string_view::npos) return {};
  const auto b = s.find_last_not_of(" \t");
  return s.substr(a, b - a + 1);
}

std::optional<double> Number(std::string_view s) {
  s = TrimBlanks(s);
  if (s.empty()) return std::nullopt;
  double v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size() || !(v >= 0)) return std::nullopt;
  return v;
}

int Truncated(double v) { return static_cast<int>(v); }

std::optional<int> PositiveInt(std::string_view s) {
  s = TrimBlanks(s);
  int v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size() || v <= 0) return std::nullopt;
  return v;
}

}  // namespace

std::optional<MarginsMm> ParseMarginsMm(std::string_view text) {
  double v[4];
  std::size_t start = 0;
  for (int i = 0; i < 4; ++i) {
    const std::size_t comma = text.find(',', start);
    if ((i < 3) != (comma != std::string_view::npos)) return std::nullopt;
    const auto n = Number(text.substr(start, comma == std::string_view::npos ? comma : comma - start));
    if (!n) return std::nullopt;
    v[i] = *n;
    start = comma + 1;
  }
  return MarginsMm{v[0], v[1], v[2], v[3]};
}

Rect MarginRect(const MarginsMm& mm, Size page, int ppi) {
  const double d = ppi * kInchesPerMm;
  // Each margin is truncated on its own, so equal margins are equal on both
  // sides (10 mm at 600 ppi: 236 pixels from every edge).
  return Rect{Truncated(mm.left * d), Truncated(mm.top * d), page.cx - Truncated(mm.right * d),
              page.cy - Truncated(mm.bottom * d)};
}

int CharacterHeight(int points, int ppi) { return -(points * ppi / 72); }

Font FrameFont(const std::optional<Font>& titleFont, int points, int ppi) {
  Font f = titleFont.value_or(Font{});
  f.height = CharacterHeight(points, ppi);
  f.size = points;
  f.style = 0;
  f.color = kPaintBlack;
  return f;
}

int FrameRule(int lineHeight) { return static_cast<int>(lineHeight * 0.1 + 1); }

Rect PageFrame(Canvas& canvas, const Rect& margins, const Font& frameFont, const FrameTexts& texts,
               bool draw) {
  const int L = margins.left, T = margins.top, R = margins.right, B = margins.bottom;
  const int b = std::abs(frameFont.height);
  const int c = FrameRule(b);
  if (draw) {
    canvas.SetFont(frameFont);
    canvas.Text(L, T, texts.title);
    canvas.Text(R - 1 - canvas.TextExtent(texts.appTitleRev).cx, T, texts.appTitleRev);
    canvas.FillRect(Rect{L, T + b + c, R, T + b + 2 * c}, kPaintBlack);
    canvas.Text(R - 1 - canvas.TextExtent(texts.maker).cx, B - b - 1, texts.maker);
    canvas.FillRect(Rect{L, B - b - 2 * c, R, B - b - c}, kPaintBlack);
  }
  return Rect{L, T + b + 6 * c, R, B - b - 6 * c};
}

PrintTexts ReadPrintTexts(TextStore& store) {
  PrintTexts t;
  t.margins = ParseMarginsMm(store.GetFirstLine(kPrinterMarginsKey)).value_or(MarginsMm{});
  t.framePoints = PositiveInt(store.GetFirstLine(kPrinterFrameFontKey)).value_or(10);
  t.appTitle = store.GetFirstLine("GI_Sys_AppTitle");
  t.appTitleRev = store.GetFirstLine(kAppTitleRevKey);
  t.maker = store.GetFirstLine(kMakerKey);
  t.dialogCaption = store.GetLine(kPrintingDialogKey, 0);
  t.dialogMessage = store.GetLine(kPrintingDialogKey, 1);
  t.dialogButton = store.GetLine(kPrintingDialogKey, 2);
  t.noPrinter = store.GetSectionText(kNoPrinterKey);
  t.printFailed = store.GetSectionText(kPrintFailedKey);
  return t;
}

std::vector<KeyUse> PrintKeys() {
  return {
      {kPrinterMarginsKey, ResourceFile::Main, 1},
      {kPrinterFrameFontKey, ResourceFile::Main, 1},
      {kAppTitleRevKey, ResourceFile::Main, 1},
      {kMakerKey, ResourceFile::Main, 1},
      {kPrintingDialogKey, ResourceFile::Main, 3},
      {kNoPrinterKey, ResourceFile::Main, 1},
      {kPrintFailedKey, ResourceFile::Main, 1},
      // The preview's Setting dialog: OK and Cancel, and the button width.
      {"GI_AppInd_Button_OkCancel", ResourceFile::Main, 2},
      {"GI_AppInd_Opt_ComSel_SizeOfButtons", ResourceFile::Main, 1},
  };
}

std::vector<std::string> PrintTextProblems(std::string_view marginsLine, std::string_view frameFontLine) {
  std::vector<std::string> problems;
  if (!ParseMarginsMm(marginsLine))
    problems.push_back(std::string(kPrinterMarginsKey) +
                       ": line 0 must hold four millimetre values separated by \",\"");
  if (!PositiveInt(frameFontLine))
    problems.push_back(std::string(kPrinterFrameFontKey) +
                       ": line 0 must be a point size (a whole number above 0)");
  return problems;
}

}  // namespace twk
