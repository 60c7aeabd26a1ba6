// Advice on an image by the marine rules (data/MarineRules.h): MMSIs whose
// form or MID a careful installer would question, user channels outside the
// maritime bands or using a duplex channel's ship frequency simplex. Advice
// never marks a cell, never counts as an error or a warning and never stops
// a Clone Write: `twk208-cli validate` prints it after the check list's
// lines, and the editor shows a note on the status line after the check.
#pragma once

#include <string>
#include <vector>

#include "data/EepromImage.h"
#include "text/ResourceKeys.h"

namespace twk {

struct AdviceItem {
  std::string sheetKey;  // the sheet the advice is about
  int row = 0;           // the row's number on that sheet (its "No."); 0 for the own MMSI
  std::string text;      // Latin-1, from the resources
};

struct MarineAdviceReport {
  std::vector<AdviceItem> items;  // user channels, DSC directory, own MMSI
  // The administration the own MMSI's MID is allocated to, as a line of
  // information about the own MMSI (empty without one).
  AdviceItem ownMmsiInfo;
  bool HasInfo() const { return !ownMmsiInfo.text.empty(); }
};

// Reads the image only.
MarineAdviceReport MarineAdvice(const EepromImage& image);

// "<sheet title>: row 3: <text>" or "<sheet title>: <text>" (Latin-1).
std::string AdviceWhereAndWhat(const AdviceItem& item);

// The lines of `twk208-cli validate` (UTF-8): "ADVICE: ..." for every item,
// then "INFO: ..." naming the own MMSI's administration.
std::vector<std::string> MarineAdviceLines(const EepromImage& image);

// The editor's status-line note: the first advice and how many there are;
// empty when there is none.
std::string AdviceStatusNote(const MarineAdviceReport& report);

std::vector<KeyUse> MarineAdviceKeys();

}  // namespace twk
