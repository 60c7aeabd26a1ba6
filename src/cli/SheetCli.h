// Helpers shared by the sheet commands of twk208-cli (export, import,
// validate, sheets) and by write, which refuses an image with errors.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "data/EepromImage.h"
#include "data/SheetCsv.h"
#include "file/Document.h"

namespace twk::cli {

// Exit status of validate (and of write before any transfer, and of import
// after saving) when the check list finds an error.
constexpr int kValidationErrorExit = 30;
// Exit status of import when some cells were refused.
constexpr int kImportRefusedExit = 1;
// Exit status of export and import when a sheet or CSV file cannot be used.
constexpr int kCsvFileExit = 10;

// A clone file opened as the editor opens a document.
struct CliDocument {
  // Its current image after the normalizing pass: what the editor shows and
  // saves; its template: the model's (the normalizing pass's source).
  Document document{EepromImage::kModelSize};
  EepromImage raw;  // the bytes as the file holds them
  // The addresses whose bytes opening the file changed by the radio's rules.
  std::vector<int> normalized;

  EepromImage& Image() { return document.Current(); }
  const EepromImage& Image() const { return document.Current(); }
  const EepromImage& Template() const { return document.Template(); }
};

// Opens `path` as the editor opens a document: the model's template from its
// initial file, then the open checks and the normalizing. On failure the
// message, naming the file, is on stderr and the exit status (20 + code) is
// returned.
int OpenDocumentForCli(const std::string& path, CliDocument& doc);

// "opening the file changed N byte(s) by the radio's rules ..." when it did.
void PrintNormalizingNote(const CliDocument& doc, std::FILE* out);

// Prints one line per failing check and reason to `out` ("ERROR: title:
// rows: reason" or "WARNING: ..."), then, when `advice` is set, the advice
// lines. Returns kValidationErrorExit when there is an error, else 0.
int ReportValidation(const EepromImage& image, std::FILE* out, bool advice);

// The gate of write: with an error in the image the lines go to stderr,
// followed by a notice that nothing was sent; returns kValidationErrorExit
// then, else 0.
int RefuseImageWithErrors(const EepromImage& image);

// The program's sheets (install document hooks first: channel sheets are
// built over their image).
const std::vector<SheetEntry>& CliSheets();
const SheetEntry* FindSheet(const std::string& key);
// The sheet whose export file name is the name of `path` (exactly, else in
// any letter case); null when none.
const SheetEntry* SheetOfCsvName(const std::string& path);
// "there is no sheet 'X'" and the list of keys; returns kCsvFileExit.
int UnknownSheet(const std::string& command, const std::string& key);

// The CSV text of `path` ("-": standard input), at most kMaxCsvFileBytes.
// On failure prints why, naming the file, and returns kCsvFileExit.
int ReadCsvForCli(const std::string& command, const std::string& path, std::string& text);

}  // namespace twk::cli
