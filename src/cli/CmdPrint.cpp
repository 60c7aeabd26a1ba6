// twk208-cli print FILE [--sheet KEY]... [--all] [--font-size 8-12]
//                       [--paper A4|Letter] --pdf OUT.pdf
// Writes the pages the editor's Print current sheet (one --sheet) or Print
// all sheets (--all, the default: every printable sheet of the navigation
// tree, in tree order) would print, as a PDF file: the same pagination, page
// frame and cell painting, drawn by the core's PDF writer. Prints the page
// count of every sheet and the total.
#include <cstdio>
#include <cstdlib>

#include "cli/CloneCli.h"
#include "cli/Command.h"
#include "cli/SheetCli.h"
#include "data/LabelHandler.h"
#include "data/SheetCsv.h"
#include "print/Pagination.h"
#include "print/PdfWriter.h"
#include "text/TextStore.h"

namespace twk::cli {
namespace {

int Usage(const std::string& what) { return UsageError("print", what); }

int RunPrint(const std::vector<std::string>& args) {
  std::string file, out;
  std::vector<std::string> keys;
  bool all = false;
  int points = kDefaultPrintPoints;
  Paper paper = PaperFromEnvironment();
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--all") {
      all = true;
    } else if (a == "--sheet" || a == "--pdf" || a == "--font-size" || a == "--paper") {
      if (i + 1 >= args.size()) return Usage("'" + a + "' needs a value");
      const std::string& v = args[++i];
      if (a == "--sheet") {
        keys.push_back(v);
      } else if (a == "--pdf") {
        out = v;
      } else if (a == "--paper") {
        if (v == "A4" || v == "a4")
          paper = Paper::A4;
        else if (v == "Letter" || v == "letter")
          paper = Paper::Letter;
        else
          return Usage("--paper takes A4 or Letter, not '" + v + "'");
      } else {
        char* end = nullptr;
        const long n = std::strtol(v.c_str(), &end, 10);
        if (v.empty() || *end != '\0' || n < kMinPrintPoints || n > kMaxPrintPoints) {
          std::fprintf(stderr, "twk208-cli: --font-size takes a point size from %d to %d, not '%s'\n",
                       kMinPrintPoints, kMaxPrintPoints, v.c_str());
          return kUsageExit;
        }
        points = static_cast<int>(n);
      }
    } else if (!a.empty() && a[0] == '-') {
      return Usage("unknown option '" + a + "'");
    } else if (file.empty()) {
      file = a;
    } else {
      return Usage("too many arguments (from '" + a + "' on)");
    }
  }
  if (file.empty()) return Usage("name the clone file to print");
  if (out.empty()) return Usage("name the PDF file to write with --pdf OUT.pdf");
  if (all && !keys.empty()) return Usage("--all and --sheet exclude each other");
  if (OutputIsAnInput("print", out, {file})) return kUsageExit;

  CliDocument doc;
  if (int rc = OpenDocumentForCli(file, doc)) return rc;
  EepromImage& image = doc.Image();
  HeadlessHooks hooks(image);
  HooksScope scope(hooks);
  InstallStandardLabelHandler();  // the cells show what the editor's grid shows
  const bool wholeTree = keys.empty();
  if (wholeTree) keys = TreeSheetKeys(image, false);
  for (const std::string& key : keys)
    if (!FindSheet(key)) return UnknownSheet("print", key);

  PdfPrinter printer(paper);
  printer.SetOutputFile(out);
  PlainImageList marks(16, 16, 6);  // the error and warning figures' size
  SheetPaginator paginator(MainText(), printer, &marks);
  paginator.SetFontPoints(points);
  const Rect margins = MarginRect(paginator.Texts().margins, printer.PageSize(), printer.PixelsPerInch());

  // Count first, as the editor does for its preview; the document then
  // holds exactly these pages.
  std::vector<std::pair<std::string, int>> counts;
  int total = 0;
  for (const std::string& key : keys) {
    const int n = paginator.Paginate(key, margins, PaginateMode::Count);
    if (n == 0) {
      if (wholeTree) continue;  // Print all skips what is not printed
      std::fprintf(stderr, "twk208-cli: the sheet '%s' is not printed (it makes no sense on paper)\n",
                   key.c_str());
      return kCsvFileExit;
    }
    counts.emplace_back(key, n);
    total += n;
  }
  if (total == 0) {
    std::fprintf(stderr, "twk208-cli: nothing to print\n");
    return kCsvFileExit;
  }
  printer.BeginDocument();
  for (const auto& [key, n] : counts) paginator.Paginate(key, margins, PaginateMode::Print);
  if (!printer.EndDocument()) {
    std::fprintf(stderr, "twk208-cli: cannot write %s\n", out.c_str());
    return kCsvFileExit;
  }
  for (const auto& [key, n] : counts) {
    std::unique_ptr<HeadlessSheet> h = BuildHeadlessSheet(key);
    std::printf("%s: %d page%s (%s)\n", key.c_str(), n, n == 1 ? "" : "s",
                Latin1ToUtf8(SheetTitle(*h->sheet)).c_str());
  }
  std::printf("%s: %d page%s\n", out.c_str(), total, total == 1 ? "" : "s");
  return 0;
}

Register reg({"print", "print FILE [--sheet KEY]... [--all] [--font-size 8-12] [--paper A4|Letter] --pdf OUT",
              "the printed pages of sheets as a PDF file (default: every printable sheet of the tree)",
              RunPrint,
              "Writes the pages the editor's Print would print as the PDF file OUT: the same\n"
              "pagination, page frame and cells. Prints the page count of every sheet.\n"
              "  --sheet KEY        this sheet only (may be given several times; twk208-cli\n"
              "                     sheets lists the keys)\n"
              "  --all              every printable sheet of the tree (the default)\n"
              "  --font-size 8-12   the print font size in points (default: 10)\n"
              "  --paper A4|Letter  the paper (default: from the locale)\n"
              "  --pdf OUT          the PDF file to write (never FILE itself)\n"
              "\n"
              "exit status: 0 written; 10 a sheet that cannot be printed, or OUT cannot be\n"
              "written; 21-29 FILE cannot be used (20 + the file error); 64 wrong usage.\n"});

}  // namespace
}  // namespace twk::cli
