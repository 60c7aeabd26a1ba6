// libFuzzer target for the document path: open a clone file, edit cells of
// the sheets, save, open again. The input is a clone file (its length in the
// first two bytes, little-endian) followed by edits of four-byte heads
// (sheet, row, column, text length) and their texts. Each edit goes through
// the import of one changed cell, that is through the label handler as
// typing it would. Checked:
// - a failed open leaves the document as it was;
// - a document that opened saves, and the saved file opens again to exactly
//   the bytes saved (the save's normalizing is stable);
// - no fatal stop, no sanitizer report.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "base/Csv.h"
#include "base/Fatal.h"
#include "data/EepromImage.h"
#include "data/MemoryMap.h"
#include "data/SheetCsv.h"
#include "file/CloneFile.h"
#include "file/CloneOpen.h"
#include "text/ResourceFolder.h"
#include "text/TextStore.h"

namespace {

using twk::fuzz::Check;

struct Env {
  twk::fuzz::ProgramResources resources;
  twk::EepromImage tmpl;
  std::vector<std::string> keys;  // every sheet import takes
  std::string in, out;

  Env() {
    Check(twk::LoadTemplateImage(twk::InitialFilePath(twk::ResourceFolder(), 0), tmpl, nullptr) == 0,
          "the initial file beside the program");
    twk::EepromImage image(tmpl);
    twk::HeadlessHooks hooks(image);
    twk::HooksScope scope(hooks);
    for (const twk::SheetEntry& s : twk::ProgramSheets())
      if (s.import != twk::SheetImport::No) keys.push_back(s.key);
    // A memory file system where there is one: every save syncs.
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::is_directory("/dev/shm", ec)
                                             ? std::filesystem::path("/dev/shm")
                                             : std::filesystem::temp_directory_path();
    const std::string base = (folder / ("twk208-fuzz-doc-" + std::to_string(::getpid()))).string();
    in = base + "-in.cln";
    out = base + "-out.cln";
  }
  ~Env() {
    std::remove(in.c_str());
    std::remove(out.c_str());
  }
};

twk::EepromImage Pattern() {
  twk::EepromImage image(twk::mem::kImageSize);
  for (int a = 0; a < image.Size(); ++a) image.SetByte(a, static_cast<std::uint8_t>(a * 11 + 7));
  return image;
}

// One cell of a sheet set to `text`, as an import of the changed export.
void Edit(const std::string& key, int row, int col, const std::string& text, twk::EepromImage& image,
          const twk::EepromImage& tmpl) {
  twk::HeadlessHooks hooks(image);
  twk::HooksScope scope(hooks);
  std::unique_ptr<twk::HeadlessSheet> h = twk::BuildHeadlessSheet(key);
  std::vector<twk::CsvRow> rows = twk::ExportSheet(*h->sheet, hooks);
  const int headerRows = twk::SheetHeaderRows(*h->sheet);
  if (static_cast<int>(rows.size()) <= headerRows) return;
  const std::size_t r =
      static_cast<std::size_t>(headerRows + row % (static_cast<int>(rows.size()) - headerRows));
  if (rows[r].empty()) return;
  rows[r][static_cast<std::size_t>(col) % rows[r].size()] = text;
  const twk::CsvParseResult csv = twk::CsvRead(twk::CsvFormat(rows));
  if (!csv.ok) return;
  const twk::EepromImage before(image);
  const twk::CsvImportResult result = twk::ImportSheet(*h->sheet, hooks, csv, &tmpl);
  if (result.changedCells == 0) Check(image.Equals(before), "an edit not taken changes nothing");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Env env;
  if (size < 2) return 0;
  const std::size_t fileLength = std::min<std::size_t>(size - 2, data[0] | (data[1] << 8));
  const std::string file(reinterpret_cast<const char*>(data) + 2, fileLength);
  {
    std::FILE* f = std::fopen(env.in.c_str(), "wb");
    Check(f != nullptr, "temporary file");
    if (!file.empty()) Check(std::fwrite(file.data(), 1, file.size(), f) == file.size(), "temporary write");
    std::fclose(f);
  }

  // Open: a failure leaves the document as it was.
  twk::EepromImage current = Pattern();
  const twk::EepromImage before(current);
  if (twk::OpenCloneDocument(env.in, current, env.tmpl, nullptr) != twk::kCloneOk) {
    Check(current.Equals(before), "a failed open leaves the document as it was");
    return 0;
  }

  // Edits, at most 8 of them.
  std::size_t at = 2 + fileLength;
  for (int n = 0; n < 8 && at + 4 <= size; ++n) {
    const std::string& key = env.keys[data[at] % env.keys.size()];
    const int row = data[at + 1], col = data[at + 2];
    const std::size_t length = std::min<std::size_t>(data[at + 3], size - at - 4);
    const std::string text(reinterpret_cast<const char*>(data) + at + 4, length);
    at += 4 + length;
    Edit(key, row, col, text, current, env.tmpl);
  }

  // Save, and open what was saved: the same bytes.
  Check(twk::SaveCloneDocument(env.out, current, env.tmpl, nullptr) == twk::kCloneOk, "the document saves");
  twk::EepromImage reopened = Pattern();
  Check(twk::OpenCloneDocument(env.out, reopened, env.tmpl, nullptr) == twk::kCloneOk,
        "the saved file opens");
  for (int a = twk::mem::kClonedFirst; a <= twk::mem::kClonedLast; ++a)
    Check(reopened.GetByte(a) == current.GetByte(a), "the saved file opens to the bytes saved");
  return 0;
}
