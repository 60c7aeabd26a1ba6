// The check list as a report for the command line: for each failing check
// the title of its sheet, ERROR or WARNING, the rows that carry the mark and
// why (one line per reason), then the advice of the marine rules
// (data/MarineAdvice.h), which is never an error. The errors counted are the
// ones the editor's tree would count, so a file the editor refuses to clone
// is the file the command line refuses too.
#pragma once

#include <string>
#include <vector>

#include "data/EepromImage.h"

namespace twk {

// One line of the report: the rows of one sheet whose cells carry the same
// mark for the same reason.
struct ValidationLine {
  std::string sheetKey;
  std::string title;              // Latin-1, as the resources hold it
  bool error = false;             // else a warning
  std::vector<std::string> rows;  // the marked rows: their first-column texts
  std::string reason;             // Latin-1: why (MarkReason), "" when unknown
  // "ERROR: INT channels: row 16: the priority channel (P) is not in use",
  // "WARNING: DSC directory: row 7: the same MMSI as row 4",
  // "ERROR: Own MMSI and ATIS: Own MMSI (DSC self ID): an own MMSI ...".
  std::string Text() const;
};

struct ValidationReport {
  // In check list order; within a check its errors, then its warnings.
  std::vector<ValidationLine> failures;
  std::vector<std::string> advice;  // "ADVICE: ..." lines, then an "INFO: ..." line
  int errors = 0;                   // failing checks with an error (as the tree counts them)
  int warnings = 0;                 // failing checks with a warning only
  bool HasErrors() const { return errors > 0; }
};

// Runs the check list of "GI_WarningCheckList" over `image` (the image is
// read only: the checks run on a copy). Checks that report to a sheet the
// navigation tree does not show for this image (a plan switched off) are
// left out, as the editor's tree leaves them out.
ValidationReport ValidateImage(const EepromImage& image);

}  // namespace twk
