#include "cli/SheetCli.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iostream>
#include <iterator>

#include "base/Dialogs.h"
#include "base/Fatal.h"
#include "base/FileAccess.h"
#include "cli/CloneCli.h"
#include "data/MemoryMap.h"
#include "data/Normalize.h"
#include "data/ValidationReport.h"
#include "file/CloneOpen.h"
#include "text/TextStore.h"

namespace twk::cli {

int OpenDocumentForCli(const std::string& path, CliDocument& doc) {
  UseProgramResources();
  if (int rc = LoadTemplateForCli(doc.document.Template())) return rc;
  if (int code = OpenDocumentFileForCli(path, doc.document, &doc.raw)) return kCloneFileExitBase + code;
  // The document's own open sequence, and what showing its sheets tidies:
  // what the editor holds once the file is open.
  HeadlessHooks hooks(doc.Image());
  ShowEverySheet(hooks);
  doc.normalized = NormalizedAddresses(doc.raw, doc.Image());
  return 0;
}

void PrintNormalizingNote(const CliDocument& doc, std::FILE* out) {
  const std::vector<int>& changed = doc.normalized;
  if (changed.empty()) return;
  std::fprintf(out,
               "opening the file changed %d byte(s) by the radio's rules (control characters of the "
               "comment, bits and bytes the radio keeps fixed, an own MMSI with a wrong check byte); "
               "the saved file holds them so (`twk208-cli diff` shows them)\n",
               static_cast<int>(changed.size()));
}

int ReportValidation(const EepromImage& image, std::FILE* out, bool advice) {
  UseProgramResources();
  const ValidationReport report = ValidateImage(image);
  for (const ValidationLine& line : report.failures) std::fprintf(out, "%s\n", line.Text().c_str());
  if (advice)
    for (const std::string& a : report.advice) std::fprintf(out, "%s\n", a.c_str());
  return report.HasErrors() ? kValidationErrorExit : 0;
}

int RefuseImageWithErrors(const EepromImage& image) {
  if (ReportValidation(image, stderr, false) == 0) return 0;
  // The editor's refusal (its first line; the second points at the tree).
  std::fprintf(stderr, "twk208-cli: %s\n", MainText().GetLine("GI_Mess_DataError", 0).c_str());
  return kValidationErrorExit;
}

const std::vector<SheetEntry>& CliSheets() {
  static const std::vector<SheetEntry> sheets = ProgramSheets();
  return sheets;
}

const SheetEntry* FindSheet(const std::string& key) {
  for (const SheetEntry& s : CliSheets())
    if (s.key == key) return &s;
  return nullptr;
}

const SheetEntry* SheetOfCsvName(const std::string& path) {
  const std::string name = std::filesystem::path(path).filename().string();
  auto lower = [](std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  for (const SheetEntry& s : CliSheets())
    if (CsvFileNameFor(Latin1ToUtf8(s.title)) == name) return &s;
  for (const SheetEntry& s : CliSheets())
    if (lower(CsvFileNameFor(Latin1ToUtf8(s.title))) == lower(name)) return &s;
  return nullptr;
}

int UnknownSheet(const std::string& command, const std::string& key) {
  std::fprintf(stderr, "twk208-cli %s: there is no sheet '%s'; the sheets are:\n", command.c_str(),
               key.c_str());
  for (const SheetEntry& s : CliSheets())
    std::fprintf(stderr, "  %-22s %s\n", s.key.c_str(), Latin1ToUtf8(s.title).c_str());
  std::fprintf(stderr, "(twk208-cli sheets says which of them import)\n");
  return kCsvFileExit;
}

int ReadCsvForCli(const std::string& command, const std::string& path, std::string& text) {
  if (path == "-") {
    text.clear();
    char buf[65536];
    while (std::cin.read(buf, sizeof buf) || std::cin.gcount() > 0) {
      text.append(buf, static_cast<std::size_t>(std::cin.gcount()));
      if (text.size() > kMaxCsvFileBytes) {
        FileCheck big;
        big.problem = FileProblem::TooLarge;
        big.size = text.size();
        std::fprintf(stderr, "twk208-cli %s: standard input %s\n", command.c_str(),
                     FileProblemText(big, kMaxCsvFileBytes).c_str());
        return kCsvFileExit;
      }
    }
    if (std::cin.bad()) {
      std::fprintf(stderr, "twk208-cli %s: standard input cannot be read\n", command.c_str());
      return kCsvFileExit;
    }
    return 0;
  }
  const FileCheck check = ReadRegularFile(path, kMaxCsvFileBytes, text);
  if (check) return 0;
  std::fprintf(stderr, "twk208-cli %s: %s: %s\n", command.c_str(), path.c_str(),
               FileProblemText(check, kMaxCsvFileBytes).c_str());
  return kCsvFileExit;
}

}  // namespace twk::cli
