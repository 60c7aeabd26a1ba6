// `twk208-cli lint`: the print texts have a usable form (the margins four
// millimetre values, the frame font a point size).
#include "lint/Lint.h"
#include "print/PrintLayout.h"

namespace twk {

void LintPrintTexts(const LintInput& in, LintReport& report) {
  const OvlSection* margins = in.main.Find(kPrinterMarginsKey);
  const OvlSection* frame = in.main.Find(kPrinterFrameFontKey);
  if (margins == nullptr || frame == nullptr) return;  // reported as missing keys
  auto firstLine = [&in](const OvlSection& s) -> const OvlLine* {
    const std::size_t i = s.header + 1;
    return i < in.main.EndOf(s) ? &in.main.lines[i] : nullptr;
  };
  const OvlLine* m = firstLine(*margins);
  const OvlLine* f = firstLine(*frame);
  if (m == nullptr || f == nullptr) return;  // reported as too short
  for (const std::string& problem : PrintTextProblems(m->text, f->text)) {
    const bool aboutMargins = problem.rfind(kPrinterMarginsKey, 0) == 0;
    report.Add(in.main.path, aboutMargins ? m->number : f->number, problem);
  }
}

}  // namespace twk
