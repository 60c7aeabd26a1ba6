// The geometry of a printed page: the margins (millimetres from the
// resources, converted with the printer's vertical resolution) and the page
// frame every page carries: the sheet's title and the program's title with
// its revision at the top above a rule, the maker's name at the bottom below
// a rule, and the body between them where the sheet's cells go.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sheet/Fonts.h"
#include "sheet/Geometry.h"
#include "text/ResourceKeys.h"

namespace twk {

class Canvas;
class TextStore;

inline constexpr double kInchesPerMm = 0.03937007874015748;

// The print texts of the resources.
inline constexpr const char* kPrinterMarginsKey = "GI_Sys_Printer_Margins";
inline constexpr const char* kPrinterFrameFontKey = "GI_Sys_Printer_FrameFont";
inline constexpr const char* kAppTitleRevKey = "GI_Sys_AppTitleRev";
inline constexpr const char* kMakerKey = "GI_Sys_Maker";
inline constexpr const char* kPrintingDialogKey = "GI_Sys_Printer_PrintingDialog";
inline constexpr const char* kNoPrinterKey = "GI_Sys_Printer_NoPrinter";
inline constexpr const char* kPrintFailedKey = "GI_Sys_Printer_Failed";

// The print font size ("FontSize Printer"): 8 to 12 points, 10 by default.
inline constexpr int kMinPrintPoints = 8;
inline constexpr int kMaxPrintPoints = 12;
inline constexpr int kDefaultPrintPoints = 10;

struct MarginsMm {
  double left = 0, top = 0, right = 0, bottom = 0;
};

// Four numbers separated by ",", each trimmed of blanks and tabs: left,
// top, right, bottom in millimetres. None unless there are exactly four
// non-negative numbers.
std::optional<MarginsMm> ParseMarginsMm(std::string_view text);

// The body inside the margins, in printer pixels, for a page of `page`
// pixels: left = ml x d / 25.4, right = page width - mr x d / 25.4, and so on,
// each margin truncated; the vertical resolution d serves both directions.
Rect MarginRect(const MarginsMm& mm, Size page, int ppi);

// A font whose character height is `points` at `ppi`: -(points x ppi / 72).
int CharacterHeight(int points, int ppi);

// The frame font: the sheet's title font (the default font without one) at
// the frame's point size, no style, black.
Font FrameFont(const std::optional<Font>& titleFont, int points, int ppi);

struct FrameTexts {
  std::string title;        // the sheet's title, top left
  std::string appTitleRev;  // the program's title with revision, top right
  std::string maker;        // the maker's name, bottom right
};

// Line height b = the frame font's character height; rule thickness
// c = b x 0.1 + 1, truncated.
int FrameRule(int lineHeight);

// Draws the frame inside `margins` (or, with draw false, only works out its
// geometry) and returns the body: (L, T + b + 6c, R, B - b - 6c), four rule
// thicknesses away from each rule.
Rect PageFrame(Canvas& canvas, const Rect& margins, const Font& frameFont, const FrameTexts& texts,
               bool draw);

// What printing reads from the resources.
struct PrintTexts {
  MarginsMm margins;
  int framePoints = 10;
  std::string appTitle;  // caption of the preview and of message boxes
  std::string appTitleRev;
  std::string maker;
  std::string dialogCaption, dialogMessage, dialogButton;  // the printing dialog
  std::string noPrinter;                                   // whole text
  std::string printFailed;                                 // whole text; "%s" is the printer or file name
};
PrintTexts ReadPrintTexts(TextStore& store);

// The keys printing reads (the lint checks that they are there).
std::vector<KeyUse> PrintKeys();
// What is wrong with the first lines of the margins and the frame font size
// (nothing when both can be used).
std::vector<std::string> PrintTextProblems(std::string_view marginsLine, std::string_view frameFontLine);

}  // namespace twk
