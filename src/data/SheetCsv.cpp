#include "data/SheetCsv.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <optional>

#include "data/ChannelSheet.h"
#include "data/Codecs.h"
#include "data/DataCells.h"
#include "data/ItemRecord.h"
#include "data/LabelHandler.h"
#include "data/MemoryMap.h"
#include "data/NameChars.h"
#include "data/Normalize.h"
#include "data/TreeSheets.h"
#include "sheet/CellActions.h"
#include "sheet/CellIndex.h"
#include "sheet/CellMarkup.h"
#include "sheet/Labels.h"
#include "sheet/MessageBus.h"
#include "sheet/SheetAddress.h"
#include "text/TextStore.h"

namespace twk {

// ---- hooks -----------------------------------------------------------------------

void HeadlessHooks::SendText(int type, std::intptr_t v1, std::int32_t v2, const std::string& text) {
  if (type != msg::kStatusText) return;
  status = text;
  statusAlert = static_cast<Color>(v1) == kAlertText && static_cast<Color>(v2) == kAlertBack;
}

void HeadlessHooks::OpenSelectionPopup(CellAccessContext&, const std::string& listKey, int value) {
  popupOpened = true;
  popupList = listKey;
  popupValue = value;
}

void HeadlessHooks::ClearRequests() {
  popupOpened = false;
  popupList.clear();
  popupValue = 0;
  status.clear();
  statusAlert = false;
}

// ---- sheets ----------------------------------------------------------------------

std::unique_ptr<HeadlessSheet> BuildHeadlessSheet(const std::string& key) {
  auto h = std::make_unique<HeadlessSheet>();
  h->sheet = CreateSheetFor(nullptr, nullptr, 0, 0, MainText(), key, nullptr);
  h->sheet->SetScreenCanvas(&h->canvas);
  h->sheet->Build();
  return h;
}

namespace {

std::string Trim(const std::string& s) {
  const std::size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return {};
  const std::size_t b = s.find_last_not_of(' ');
  return s.substr(a, b - a + 1);
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

namespace {

struct TreeSheet {
  std::string key;
  CellDescriptor cell;  // the node's cell: its user flags say when it shows
};

// The sheets of the navigation tree's nodes, in tree order, each once.
std::vector<TreeSheet> TreeSheets() {
  TextStore& store = MainText();
  CellDescriptor base;
  ParseCell(base, store.GetLine("GI_Tree_Main_BasicCell", 0), nullptr, nullptr);
  std::vector<TreeSheet> sheets;
  for (int i = 0;; ++i) {
    const std::string text = store.GetLine("GI_Tree_Main_Body", i);
    if (!text.empty() && text[0] == '#') break;
    const std::size_t plus = text.find('+');
    if (plus == std::string::npos) continue;
    CellDescriptor cell;
    ParseCell(cell, std::string_view(text).substr(plus + 1), nullptr, &base);
    if (!cell.option || cell.option->empty()) continue;
    const std::string key = KeyOfAddress(*cell.option);
    if (key.empty() ||
        std::any_of(sheets.begin(), sheets.end(), [&](const TreeSheet& t) { return t.key == key; }))
      continue;
    sheets.push_back({key, cell});
  }
  return sheets;
}

}  // namespace

std::vector<std::string> TreeSheetKeys(const EepromImage& image, bool makerMode) {
  // Model 0: the model whose tree is whole.
  const TreeConditions conditions = TreeConditionsOf(image, 0, makerMode);
  std::vector<std::string> keys;
  for (const TreeSheet& t : TreeSheets())
    if (TreeNodeShown(t.cell, conditions)) keys.push_back(t.key);
  return keys;
}

std::vector<SheetEntry> ProgramSheets() {
  std::vector<SheetEntry> sheets;
  auto add = [&](const std::string& key, SheetImport import) {
    std::unique_ptr<HeadlessSheet> h = BuildHeadlessSheet(key);
    sheets.push_back({key, SheetTitle(*h->sheet), import});
  };
  for (const TreeSheet& t : TreeSheets())
    add(t.key, t.cell.UserFlag(0) ? SheetImport::MakerOnly : SheetImport::Yes);
  add(kEepromSheetKey, SheetImport::MakerOnly);
  add(kCloneInfoSheetKey, SheetImport::No);
  return sheets;
}

void ShowEverySheet(HeadlessHooks& hooks) {
  HooksScope scope(hooks);
  for (const TreeSheet& t : TreeSheets()) {
    std::unique_ptr<HeadlessSheet> h = BuildHeadlessSheet(t.key);
    ExportSheet(*h->sheet, hooks);
  }
}

std::string SheetTitle(Sheet& sheet) {
  const std::string title = Trim(sheet.TitleText());
  return title.empty() ? sheet.Key() : title;
}

std::string CsvFileNameFor(const std::string& title) {
  std::string name;
  for (char c : title) {
    const unsigned char u = static_cast<unsigned char>(c);
    name += (u < 32 || std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos) ? '_' : c;
  }
  if (name.empty() || name == "." || name == "..") name = "sheet";
  return name + ".csv";
}

int SheetHeaderRows(Sheet& sheet) { return sheet.Grid().FixedRows(); }

namespace {
bool SpacerCell(Sheet& sheet, int col, int row) {
  const CellDescriptor& cell = sheet.CellAt(col, row);
  return !cell.Bound() && !cell.Selectable() && Trim(DisplayTextOf(cell)).empty();
}
}  // namespace

bool SpacerColumn(Sheet& sheet, int col) {
  for (int r = 0; r < sheet.RowCount(); ++r)
    if (!SpacerCell(sheet, col, r)) return false;
  return true;
}

bool SpacerRow(Sheet& sheet, int row) {
  for (int c = 0; c < sheet.ColCount(); ++c)
    if (!SpacerCell(sheet, c, row)) return false;
  return true;
}

std::vector<int> CsvColumns(Sheet& sheet) {
  std::vector<int> columns;
  for (int c = 0; c < sheet.ColCount(); ++c)
    if (!SpacerColumn(sheet, c)) columns.push_back(c);
  return columns;
}

int CsvHeaderRows(Sheet& sheet) {
  int rows = 0;
  for (int r = 0; r < SheetHeaderRows(sheet); ++r)
    if (!SpacerRow(sheet, r)) ++rows;
  return rows;
}

namespace {

// The import acts on a cell as a person at the grid does (interactive:
// Enter opens the cell's editor or list), each action's requests fresh.
CellActions ActionsOf(HeadlessHooks& hooks) {
  hooks.ClearRequests();
  return CellActions({&HandleLabel, &hooks}, true);
}

CellActionResult Key(CellDescriptor& cell, HeadlessHooks& hooks, int key) {
  return ActionsOf(hooks).Key(cell, key);
}

CellActionResult Commit(CellDescriptor& cell, HeadlessHooks& hooks, const std::string& text) {
  return ActionsOf(hooks).Commit(cell, text);
}

CellActionResult Choose(CellDescriptor& cell, HeadlessHooks& hooks, int value) {
  return ActionsOf(hooks).Choose(cell, value);
}

std::string TrimRight(const std::string& s) {
  const std::size_t b = s.find_last_not_of(' ');
  return b == std::string::npos ? std::string() : s.substr(0, b + 1);
}

// Cells that show stored characters (names, short names, the comment): a
// leading space is part of what the radio holds and is kept.
bool ShowsStoredText(int label) {
  switch (label) {
    case CL_ChList_Comment:
    case CL_WX_ChComment:
    case CL_DscIndId_Comment:
    case CL_ComCom_CloneComment:
    case CL_Fch_ChName: return true;
    default: return false;
  }
}

std::string Show(CellDescriptor& cell, HeadlessHooks& hooks) {
  if (!cell.Bound()) return Trim(DisplayTextOf(cell));
  const std::string shown = CellActions({&HandleLabel, &hooks}, false).Show(cell).Output();
  return ShowsStoredText(cell.label) ? TrimRight(shown) : Trim(shown);
}

}  // namespace

std::string ShownText(Sheet& sheet, HeadlessHooks& hooks, int col, int row) {
  return Show(sheet.CellAt(col, row), hooks);
}

std::vector<CsvRow> ExportSheet(Sheet& sheet, HeadlessHooks& hooks) {
  HooksScope scope(hooks);
  const std::vector<int> columns = CsvColumns(sheet);
  std::vector<CsvRow> rows;
  for (int r = 0; r < sheet.RowCount(); ++r) {
    if (SpacerRow(sheet, r)) continue;
    CsvRow row;
    for (int c : columns) row.push_back(Latin1ToUtf8(ShownText(sheet, hooks, c, r)));
    rows.push_back(std::move(row));
  }
  return rows;
}

std::string VisibleText(const std::string& text) {
  std::string out;
  for (char c : text) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 32 || u == 127) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", u);
      out += buf;
    } else {
      out += c;
    }
  }
  return out;
}

std::string CsvRefusal::Text() const {
  return std::to_string(row) + "," + std::to_string(column) + ": " + VisibleText(given) + ": " +
         VisibleText(reason);
}

// ---- import ----------------------------------------------------------------------

namespace {

enum class Kind { Other, Name, Comment, ShortName, Digits, Integer, Scaled, Frequency };

struct CellRule {
  Kind kind = Kind::Other;
  int length = 0;      // names and comments
  int lo = 0, hi = 0;  // integers
};

CellRule RuleOf(int label) {
  switch (label) {
    case CL_ChList_Comment:
    case CL_WX_ChComment: return {Kind::Name, mem::kNameLength};
    case CL_DscIndId_Comment: return {Kind::Name, mem::kDscNameLength};
    case CL_ComCom_CloneComment: return {Kind::Comment, mem::kCloneCommentLength};
    case CL_Fch_ChName: return {Kind::ShortName, mem::kFreeShortNameLength};
    case CL_DscIndId_Id:
    case CL_ComDsc_SelfId: return {Kind::Digits, 9};
    case CL_Free_Byte_Dec:
    case CL_MakerR_DscAmp13:
    case CL_MakerR_DscAmp21: return {Kind::Integer, 0, 0, 255};
    case CL_MakerR_TotTimer: return {Kind::Integer, 0, 0, 600};
    case CL_MakerR_ScanSpeed: return {Kind::Scaled, 0, 30, 200};
    case CL_Fch_FreqR:
    case CL_Fch_FreqT: return {Kind::Frequency};
    default: return {};
  }
}

// Well-formed UTF-8 (a CSV saved in a single-byte code page is not).
bool IsUtf8(const std::string& s) {
  for (std::size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    const int more = c < 0x80                 ? 0
                     : c >= 0xC2 && c <= 0xDF ? 1
                     : c >= 0xE0 && c <= 0xEF ? 2
                     : c >= 0xF0 && c <= 0xF4 ? 3
                                              : -1;
    if (more < 0 || i + static_cast<std::size_t>(more) >= s.size()) return false;
    for (int k = 1; k <= more; ++k)
      if ((static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]) & 0xC0) != 0x80) return false;
    i += static_cast<std::size_t>(more) + 1;
  }
  return true;
}

std::string DigitsOf(const std::string& s) {
  std::string d;
  for (char c : s)
    if (c >= '0' && c <= '9') d += c;
  return d;
}

// A plain decimal number: optional sign (when allowed), digits, an optional
// point with digits. No exponents, no thousands separators.
std::optional<double> Decimal(const std::string& s, bool sign) {
  std::size_t i = 0;
  if (sign && i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
  bool digits = false, point = false;
  for (; i < s.size(); ++i) {
    if (s[i] >= '0' && s[i] <= '9')
      digits = true;
    else if (s[i] == '.' && !point)
      point = true;
    else
      return std::nullopt;
  }
  if (!digits) return std::nullopt;
  return std::strtod(s.c_str(), nullptr);
}

std::optional<long long> Whole(const std::string& s) {
  if (s.find('.') != std::string::npos) return std::nullopt;
  const std::optional<double> v = Decimal(s, true);
  if (!v || std::fabs(*v) > 1e15) return std::nullopt;
  return static_cast<long long>(*v);
}

bool ShortNameCharOk(char c, std::string_view set) {
  if (set.find(c) != std::string_view::npos) return true;
  const unsigned char u = static_cast<unsigned char>(c);
  if (u >= 128) return false;
  const char other =
      std::islower(u) ? static_cast<char>(std::toupper(u)) : static_cast<char>(std::tolower(u));
  return set.find(other) != std::string_view::npos;
}

// The reason the cell cannot take `given` (Latin-1, trimmed), found before
// anything is applied; empty when the text may be tried.
std::string PreCheck(const CellRule& rule, const std::string& given) {
  const std::string n = std::to_string(rule.length);
  switch (rule.kind) {
    case Kind::Name:
      if (static_cast<int>(given.size()) > rule.length) return "longer than " + n + " characters";
      for (char c : given)
        if (!IsNameCharacter(c))
          return "characters outside the name set (letters, digits, space and = * + - . /)";
      return {};
    case Kind::Comment:
      if (static_cast<int>(given.size()) > rule.length) return "longer than " + n + " characters";
      for (char c : given) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 32 || u > 126) return "characters outside the comment set (ASCII 32-126)";
      }
      return {};
    case Kind::ShortName:
      if (static_cast<int>(given.size()) > rule.length) return "longer than " + n + " characters";
      for (std::size_t i = 0; i < given.size(); ++i)
        if (!ShortNameCharOk(given[i], i < 2 ? codec::kShortNameChars12 : codec::kShortNameChars3))
          return i < 2 ? "characters a short name cannot show"
                       : "characters a short name cannot show (third place: A, b or space)";
      return {};
    case Kind::Digits: {
      std::string compact;
      for (char c : given)
        if (c != ' ') compact += c;
      if (compact.empty()) return {};  // clears the ID
      if (DigitsOf(compact) != compact || compact.size() != 9) return "an MMSI has 9 digits";
      return {};
    }
    case Kind::Integer: {
      const std::optional<long long> v = Whole(given);
      if (!v) return "not a whole number";
      if (*v < rule.lo || *v > rule.hi)
        return "outside " + std::to_string(rule.lo) + "-" + std::to_string(rule.hi);
      return {};
    }
    case Kind::Scaled: {
      const std::optional<double> v = Decimal(given, false);
      if (!v) return "not a number";
      const double scaled = *v * 1000.0;
      if (std::fabs(scaled - std::round(scaled)) > 1e-6) return "more than 3 decimals";
      if (std::round(scaled) < rule.lo || std::round(scaled) > rule.hi) return "outside 0.030-0.200";
      return {};
    }
    case Kind::Frequency: {
      if (given.empty()) return "a frequency cannot be removed";
      if (given == "<-") return {};
      const std::optional<double> v = Decimal(given, false);
      if (!v) return "not a frequency in MHz";
      const long long hz = std::llround(*v * 1e6);
      if (hz < 100000000LL || hz > 199990000LL) return "outside 100.00000-199.99000 MHz";
      return {};
    }
    case Kind::Other: return {};
  }
  return {};
}

std::optional<long long> Hertz(const std::string& text) {
  const std::optional<double> v = Decimal(text, false);
  if (!v) return std::nullopt;
  return std::llround(*v * 1e6);
}

// True when the cell, after the edit, shows what was given.
bool Shows(const CellRule& rule, const std::string& given, const std::string& shown,
           const std::string& firstFrequency) {
  switch (rule.kind) {
    case Kind::Name:
    case Kind::ShortName:
    case Kind::Comment: return given == shown;  // stored characters: exactly as given
    case Kind::Digits: return DigitsOf(given) == DigitsOf(shown);
    case Kind::Integer: {
      const auto a = Whole(given), b = Whole(shown);
      return a && b && *a == *b;
    }
    case Kind::Scaled: {
      const auto a = Decimal(given, false), b = Decimal(shown, false);
      return a && b && std::llround(*a * 1000) == std::llround(*b * 1000);
    }
    case Kind::Frequency: {
      if (given == "<-") return shown == "<-";
      const auto a = Hertz(given);
      const auto b = Hertz(shown == "<-" ? firstFrequency : shown);
      return a && b && *a == *b;
    }
    case Kind::Other: return given == shown;
  }
  return false;
}

bool IsStoredText(Kind kind) {
  return kind == Kind::Name || kind == Kind::ShortName || kind == Kind::Comment;
}
bool IsNumber(Kind kind) { return kind == Kind::Integer || kind == Kind::Scaled || kind == Kind::Frequency; }

// A decimal comma, as spreadsheets in many locales write numbers ("156,8"
// in a semicolon-separated file), read as the point.
std::string DecimalPoint(const std::string& text) {
  if (std::count(text.begin(), text.end(), ',') != 1 || text.find('.') != std::string::npos) return text;
  std::string t = text;
  t[t.find(',')] = '.';
  return t;
}

// The list entry whose text is `given`: exact first, then ignoring case.
std::optional<int> FindEntry(const CellIndex::List& list, const std::string& given) {
  for (const CellIndex::Entry& e : list.byPosition)
    if (Trim(e.text) == given) return e.value;
  for (const CellIndex::Entry& e : list.byPosition)
    if (Lower(Trim(e.text)) == Lower(given)) return e.value;
  return std::nullopt;
}

std::string EntryTexts(const CellIndex::List& list) {
  std::string s;
  for (const CellIndex::Entry& e : list.byPosition) {
    if (!s.empty()) s += ", ";
    s += "\"" + Latin1ToUtf8(Trim(e.text)) + "\"";
  }
  return s;
}

// P and C marks from the text of an attribute cell; none when it is no such text.
std::optional<int> MarksOfText(const std::string& text) {
  int marks = 0;
  for (char c : text) {
    if (c == 'P' || c == 'p')
      marks |= 1;
    else if (c == 'C' || c == 'c')
      marks |= 2;
    else if (c != ' ')
      return std::nullopt;
  }
  return marks;
}

bool IsPlan(int category) { return category == CT_IntCh || category == CT_UsaCh || category == CT_CanCh; }

class Importer {
 public:
  Importer(Sheet& sheet, HeadlessHooks& hooks, CsvImportResult& result, const EepromImage* saveTemplate)
      : sheet_(sheet),
        hooks_(hooks),
        image_(hooks.CurrentImage()),
        result_(result),
        index_(&MainText()),
        readOnlyText_(MainText().GetLine("GI_Botttom_EditRestrected", 0)),
        saveTemplate_(saveTemplate) {}

  void Run(const CsvParseResult& csv);

 private:
  struct Given {
    bool present = false;
    bool convertible = true;
    std::string text;    // Latin-1, trimmed
    std::string padded;  // Latin-1, trailing spaces removed (names keep leading ones)
    std::string raw;     // as in the CSV
  };
  struct PendingMarks {
    int row, col, line;
    int wanted;
    std::string raw;
  };

  Given GivenAt(const CsvRow& row, int c) const;
  void Refuse(int line, int col, const std::string& raw, const std::string& reason) {
    result_.refused.push_back({line, CsvColumnOf(col) + 1, raw, reason});
  }
  std::vector<std::string> HeaderTexts(int r, const std::vector<int>& leaveOut);
  bool CheckHeader(const CsvParseResult& csv, int headerRows);
  // A CSV written before the sheet had its read-only designator column
  // lacks it: its columns are those of the sheet without the left-out ones.
  CsvRow Shape(const CsvRow& row, int r);
  int CsvColumnOf(int sheetColumn) const;
  void ApplyRow(int r, const CsvRow& row, int line);
  void ApplyCell(int c, int r, const Given& g, int line);
  void PlanRow(int r, const CsvRow& row, int line, int& attrCol);

  Sheet& sheet_;
  HeadlessHooks& hooks_;
  EepromImage& image_;
  CsvImportResult& result_;
  CellIndex index_;
  std::string readOnlyText_;
  // What the cell shows once the save's normalizing pass has run over the
  // image (the text shown now when nothing would change).
  std::string ShownAfterSave(int c, int r);

  std::vector<PendingMarks> pending_;
  std::vector<std::string> original_;  // the texts of the current row before its edits
  std::vector<int> spacers_;           // sheet columns no CSV has (gaps on the screen)
  std::vector<int> leftOut_;           // sheet columns the CSV does not have, ascending
  const EepromImage* saveTemplate_;
};

std::string Importer::ShownAfterSave(int c, int r) {
  if (saveTemplate_ == nullptr) return ShownText(sheet_, hooks_, c, r);
  const EepromImage edited(image_);
  NormalizeImage(image_, *saveTemplate_, 0);
  const std::string text = ShownText(sheet_, hooks_, c, r);
  image_.Assign(edited);
  return text;
}

Importer::Given Importer::GivenAt(const CsvRow& row, int c) const {
  Given g;
  if (c >= static_cast<int>(row.size())) return g;
  g.present = true;
  g.raw = row[static_cast<std::size_t>(c)];
  std::string latin;
  if (Utf8ToLatin1(g.raw, &latin)) {
    g.text = Trim(latin);
    g.padded = TrimRight(latin);
  } else {
    g.convertible = false;
  }
  return g;
}

std::vector<std::string> Importer::HeaderTexts(int r, const std::vector<int>& leaveOut) {
  std::vector<std::string> texts;
  for (int c = 0; c < sheet_.ColCount(); ++c)
    if (std::find(leaveOut.begin(), leaveOut.end(), c) == leaveOut.end())
      texts.push_back(ShownText(sheet_, hooks_, c, r));
  while (!texts.empty() && texts.back().empty()) texts.pop_back();
  return texts;
}

bool Importer::CheckHeader(const CsvParseResult& csv, int headerRows) {
  for (int c = 0; c < sheet_.ColCount(); ++c)
    if (SpacerColumn(sheet_, c)) spacers_.push_back(c);
  leftOut_ = spacers_;
  // The designator columns, which an older export does not have.
  std::vector<int> designators;
  if (headerRows < sheet_.RowCount())
    for (int c = 0; c < sheet_.ColCount(); ++c)
      if (IsChannelDesignatorLabel(sheet_.CellAt(c, headerRows).label)) designators.push_back(c);
  // The CSV's header rows are the sheet's without its spacer rows.
  std::vector<int> sheetRows;
  for (int r = 0; r < headerRows; ++r)
    if (!SpacerRow(sheet_, r)) sheetRows.push_back(r);
  for (int r = 0; r < static_cast<int>(sheetRows.size()); ++r) {
    const int sheetRow = sheetRows[static_cast<std::size_t>(r)];
    // The message names the full layout.
    const std::vector<std::string> expected = HeaderTexts(sheetRow, spacers_);
    std::vector<std::string> got, gotShown;
    if (r < static_cast<int>(csv.rows.size()))
      for (int c = 0; c < static_cast<int>(csv.rows[static_cast<std::size_t>(r)].size()); ++c) {
        Given g = GivenAt(csv.rows[static_cast<std::size_t>(r)], c);
        got.push_back(g.convertible ? g.text : g.raw);
        gotShown.push_back(g.convertible ? Latin1ToUtf8(g.text) : g.raw);
      }
    while (!got.empty() && got.back().empty()) got.pop_back(), gotShown.pop_back();
    // The first header row decides whether the CSV has the designator columns.
    if (r == 0 && got != expected && !designators.empty()) {
      std::vector<int> without = spacers_;
      without.insert(without.end(), designators.begin(), designators.end());
      std::sort(without.begin(), without.end());
      if (got == HeaderTexts(sheetRow, without)) leftOut_ = without;
    }
    if (got != HeaderTexts(sheetRow, leftOut_)) {
      const std::string sep(1, csv.separator);
      std::string want, read;
      for (const std::string& e : expected) want += (want.empty() ? "" : sep) + Latin1ToUtf8(e);
      for (const std::string& e : gotShown) read += (read.empty() ? "" : sep) + VisibleText(e);
      const int line =
          r < static_cast<int>(csv.lines.size()) ? csv.lines[static_cast<std::size_t>(r)] : r + 1;
      result_.headerMatches = false;
      result_.headerProblem = "line " + std::to_string(line) + ": the header does not match the sheet \"" +
                              Latin1ToUtf8(SheetTitle(sheet_)) + "\": it reads \"" + read +
                              "\", the sheet's is \"" + want + "\"";
      return false;
    }
  }
  return true;
}

CsvRow Importer::Shape(const CsvRow& row, int r) {
  if (leftOut_.empty()) return row;
  CsvRow shaped;
  std::size_t from = 0;
  for (int c = 0; from < row.size() || c < sheet_.ColCount(); ++c) {
    if (std::find(leftOut_.begin(), leftOut_.end(), c) != leftOut_.end()) {
      // What the sheet shows there: no edit.
      if (from < row.size()) shaped.push_back(Latin1ToUtf8(ShownText(sheet_, hooks_, c, r)));
      continue;
    }
    if (from >= row.size()) break;
    shaped.push_back(row[from++]);
  }
  return shaped;
}

int Importer::CsvColumnOf(int sheetColumn) const {
  int before = 0;
  for (int c : leftOut_)
    if (c < sheetColumn) ++before;
  return sheetColumn - before;
}

void Importer::Run(const CsvParseResult& csv) {
  if (!CheckHeader(csv, SheetHeaderRows(sheet_))) return;
  const int headerRows = CsvHeaderRows(sheet_);

  // The sheet's rows by the text of their first column.
  std::map<std::string, std::deque<int>> rowsByKey;
  for (int r = SheetHeaderRows(sheet_); r < sheet_.RowCount(); ++r)
    if (!SpacerRow(sheet_, r)) rowsByKey[ShownText(sheet_, hooks_, 0, r)].push_back(r);
  std::map<std::string, int> onSheet;
  for (const auto& [text, rows] : rowsByKey) onSheet[text] = static_cast<int>(rows.size());
  const auto blank = [](const CsvRow& row) {
    return std::all_of(row.begin(), row.end(), [](const std::string& s) { return Trim(s).empty(); });
  };
  // Rows that share their first column (the plan rows of user channels
  // without a short name) are told apart only by their order: the CSV must
  // give all of them, or a row would land on another slot.
  std::map<std::string, int> given;
  for (std::size_t i = static_cast<std::size_t>(headerRows); i < csv.rows.size(); ++i)
    if (!blank(csv.rows[i])) {
      const Given key = GivenAt(csv.rows[i], 0);
      if (key.convertible) ++given[key.text];
    }

  for (std::size_t i = static_cast<std::size_t>(headerRows); i < csv.rows.size(); ++i) {
    const CsvRow& row = csv.rows[i];
    const int line = i < csv.lines.size() ? csv.lines[i] : static_cast<int>(i) + 1;
    if (blank(row)) continue;  // a blank line
    const Given key = GivenAt(row, 0);
    auto it = key.convertible ? rowsByKey.find(key.text) : rowsByKey.end();
    if (it != rowsByKey.end() && onSheet[key.text] > 1 && given[key.text] != onSheet[key.text]) {
      Refuse(line, 0, key.raw,
             std::to_string(onSheet[key.text]) +
                 " rows of this sheet have this first column: give all of them, in the sheet's order");
      continue;
    }
    if (it == rowsByKey.end() || it->second.empty()) {
      Refuse(line, 0, key.raw, "no such row on this sheet, or the row is given twice");
      continue;
    }
    const int r = it->second.front();
    it->second.pop_front();
    const CsvRow shaped = Shape(row, r);
    ApplyRow(r, shaped, line);
    for (int c = sheet_.ColCount(); c < static_cast<int>(shaped.size()); ++c)
      if (!Trim(shaped[static_cast<std::size_t>(c)]).empty())
        Refuse(line, c, shaped[static_cast<std::size_t>(c)], "no such column on this sheet");
  }

  // A P or C mark can only move to another channel: a mark taken away shows
  // whether some other row took it.
  for (const PendingMarks& p : pending_) {
    const std::optional<int> now = MarksOfText(ShownText(sheet_, hooks_, p.col, p.row));
    if (now && *now == p.wanted) continue;
    Refuse(p.line, p.col, p.raw,
           "each plan has one P and one C channel: a mark moves when another channel takes it");
  }
}

void Importer::PlanRow(int r, const CsvRow& row, int line, int& attrCol) {
  attrCol = -1;
  std::vector<int> masked;  // the cells a slot not in use shows as "---"
  for (int c = 0; c < sheet_.ColCount(); ++c) {
    const CellDescriptor& cell = sheet_.CellAt(c, r);
    if (!cell.Bound()) continue;
    if (cell.label == CL_ChList_Atr)
      attrCol = c;
    else if (cell.label != CL_ChList_No && !IsChannelDesignatorLabel(cell.label))
      masked.push_back(c);
  }
  if (attrCol < 0) return;
  CellDescriptor& attr = sheet_.CellAt(attrCol, r);
  ItemRecord rec(&image_);
  auto inUse = [&] {
    rec.Load(static_cast<RecordKind>(KindOfCategory(attr.category)), attr.index);
    return !(rec.flags & ItemRecord::kFlagNotInUse);
  };

  // The P and C marks, chosen from the attribute list.
  // Every given mark is checked again at the end, so that two rows marked P
  // (the later one wins) are not passed over.
  const Given g = GivenAt(row, attrCol);
  if (g.present) {
    const std::optional<int> wanted = g.convertible ? MarksOfText(g.text) : std::nullopt;
    if (!wanted) {
      Refuse(line, attrCol, g.raw, "use P, C, PC or nothing");
    } else {
      const int now = MarksOfText(ShownText(sheet_, hooks_, attrCol, r)).value_or(0);
      bool chosen = false;
      for (int bit : {1, 2})
        if ((*wanted & bit) && !(now & bit)) {
          Choose(attr, hooks_, bit);
          chosen = true;
        }
      if (chosen) ++result_.changedCells;
      pending_.push_back({r, attrCol, line, *wanted, g.raw});
    }
  }

  // The slot's in-use state: a row that shows "---" in every masked cell is
  // a slot not in use. Switched as typing does it, with Space on the
  // attribute cell.
  int dashes = 0, values = 0;
  for (int c : masked) {
    const Given m = GivenAt(row, c);
    if (!m.present) continue;
    (m.text == "---" ? dashes : values) += 1;
  }
  if (dashes + values == 0) return;
  const bool wantInUse = values > 0;
  if (wantInUse != inUse()) {
    Key(attr, hooks_, ' ');
    if (wantInUse == inUse()) ++result_.changedCells;
  }
}

void Importer::ApplyRow(int r, const CsvRow& row, int line) {
  // What the row showed before any of its cells changed: a cell the CSV
  // leaves as it was is not an edit, even when another cell of the row has
  // changed what it shows (a weather channel set not in use shows "---" as
  // its name).
  original_.clear();
  for (int c = 0; c < sheet_.ColCount(); ++c) original_.push_back(ShownText(sheet_, hooks_, c, r));
  int attrCol = -1;
  if (IsPlan(sheet_.CellAt(0, r).category)) PlanRow(r, row, line, attrCol);
  for (int c = 0; c < sheet_.ColCount(); ++c) {
    if (c == attrCol) continue;
    const Given g = GivenAt(row, c);
    if (g.present) ApplyCell(c, r, g, line);
  }
}

void Importer::ApplyCell(int c, int r, const Given& g, int line) {
  CellDescriptor& cell = sheet_.CellAt(c, r);
  const std::string shown = ShownText(sheet_, hooks_, c, r);
  const CellRule rule = RuleOf(cell.label);
  // Stored characters are compared as given, leading spaces included;
  // numbers may carry a decimal comma.
  const std::string text = IsStoredText(rule.kind) ? g.padded
                           : IsNumber(rule.kind)   ? DecimalPoint(g.text)
                                                   : g.text;
  std::string firstFrequency;  // what the receive frequency of the row shows
  if (rule.kind == Kind::Frequency) {
    CellDescriptor first = cell;
    first.label = CL_Fch_FreqR;
    firstFrequency = Show(first, hooks_);
  }
  // Unchanged: the same text, or the same value written another way
  // ("0.1" for "0.100", "156.8" for "156.80000"). Stored characters count
  // only when written exactly as shown.
  const bool sameValueWritten = rule.kind != Kind::Other && !IsStoredText(rule.kind) && !shown.empty() &&
                                Shows(rule, text, shown, firstFrequency);
  // A spreadsheet reads an MMSI as a number and drops its leading zeros: the
  // same ID without them is no edit.
  const bool zerosDropped = rule.kind == Kind::Digits && !text.empty() && DigitsOf(text) == text &&
                            text.size() < shown.size() && DigitsOf(shown) == shown &&
                            shown == std::string(shown.size() - text.size(), '0') + text;
  const std::string& before = original_[static_cast<std::size_t>(c)];
  if (g.convertible && (text == shown || text == before || sameValueWritten || zerosDropped)) return;
  // The grid never focuses a cell that is not bound or not selectable: a
  // heading or an information cell. A different text there is no edit the
  // radio could take.
  if (!cell.Bound()) {
    Refuse(line, c, g.raw,
           "a heading of the sheet, not a value: it cannot be changed (it shows \"" + Latin1ToUtf8(shown) +
               "\")");
    return;
  }
  if (!cell.Selectable()) {
    Refuse(
        line, c, g.raw,
        "information only, not a setting: it cannot be changed (it shows \"" + Latin1ToUtf8(shown) + "\")");
    return;
  }
  if (!g.convertible) {
    Refuse(line, c, g.raw,
           IsUtf8(g.raw) ? "characters the radio cannot show" : "not UTF-8 text (save the CSV as UTF-8)");
    return;
  }
  // The self ID's own text for "no ID" clears it, as typing that text does
  // (the digits codec keeps only digits); any letter case, as list entries.
  const bool clearsSelfId = cell.label == CL_ComDsc_SelfId &&
                            Lower(text) == Lower(Trim(MainText().GetLine("GI_AppInd_Dsc_SelfIdOff", 0)));
  const std::string typed = clearsSelfId ? std::string() : text;
  if (std::string why = PreCheck(rule, typed); !why.empty()) {
    Refuse(line, c, g.raw, why);
    return;
  }

  const EepromImage original(image_);
  auto refuse = [&](const std::string& why) {
    image_.Assign(original);
    Refuse(line, c, g.raw, why);
  };
  // Enter first, as the user opens the cell's editor or list.
  const CellActionResult enter = Key(cell, hooks_, kKeyEnter);
  if (hooks_.statusAlert && hooks_.status == readOnlyText_) {
    // A cell the row's state makes read-only (a name of a weather channel
    // not in use, the simplex cell of an odd slot): the editor's refusal.
    refuse(Latin1ToUtf8(readOnlyText_));
    return;
  }
  if (enter.ctx.jumpRequest) {
    refuse(cell.category == CT_DscIndId ? "the row has no valid MMSI"
                                        : "the cell hands its input to another cell");
    return;
  }

  std::optional<std::string> entryText;  // a selection: the chosen entry's text
  if (hooks_.popupOpened) {
    const std::string listKey = hooks_.popupList;
    const CellIndex::List& list = index_.Get(listKey, Flex0);
    const std::optional<int> value = FindEntry(list, text);
    if (!value) {
      refuse("not in the list (" + EntryTexts(list) + ")");
      return;
    }
    for (const CellIndex::Entry& e : list.byPosition)
      if (e.value == *value) {
        entryText = Trim(e.text);
        break;
      }
    Choose(cell, hooks_, *value);
  } else if (enter.result == kActionOpenEditor) {
    std::string input = typed;
    if (rule.kind == Kind::Frequency && input == "<-") {
      if (firstFrequency.empty()) {
        refuse("the receive frequency is empty");
        return;
      }
      input = firstFrequency;  // the second frequency follows the first
    }
    Commit(cell, hooks_, input);
  } else {
    // Cells whose editor opens on a typed character only (hexadecimal bytes).
    Commit(cell, hooks_, text);
  }

  const std::string now = ShownText(sheet_, hooks_, c, r);
  const bool shows = entryText ? now == *entryText : Shows(rule, text, now, firstFrequency);
  if (shows) {
    if (image_.Equals(original)) return;  // "on" for "On" chooses what was there
    // "Changed" means stored: the save's normalizing pass must keep it.
    const std::string saved = ShownAfterSave(c, r);
    if (saved != now) {
      refuse("would be stored as \"" + Latin1ToUtf8(saved) + "\"");
      return;
    }
    ++result_.changedCells;
    return;
  }
  const bool untouched = image_.Equals(original);
  if (untouched && rule.kind == Kind::Frequency)
    refuse("not on the channel grid (steps of 6.25 kHz)");
  else if (untouched)
    refuse("the cell refused it");
  else
    refuse("would be stored as \"" + Latin1ToUtf8(now) + "\"");
}

}  // namespace

CsvImportResult ImportSheet(Sheet& sheet, HeadlessHooks& hooks, const CsvParseResult& csv,
                            const EepromImage* saveTemplate) {
  HooksScope scope(hooks);
  CsvImportResult result;
  Importer importer(sheet, hooks, result, saveTemplate);
  importer.Run(csv);
  return result;
}

std::vector<KeyUse> SheetCsvKeys() {
  std::vector<KeyUse> keys = {{"GI_Tree_Main_BasicCell", ResourceFile::Main, 1},
                              {std::string(kEepromSheetKey) + "_Cells", ResourceFile::Main, 1},
                              {std::string(kCloneInfoSheetKey) + "_Cells", ResourceFile::Main, 1},
                              {"GI_Tree_Main_Body", ResourceFile::Main, 1},
                              {"GI_Botttom_EditRestrected", ResourceFile::Main, 1}};
  // The sheets the validation report names in its advice.
  for (const char* sheet : {"GI_Sheet_DscIndId", "GI_Sheet_SelfId"})
    for (const char* part : {"_Style", "_BasicCell", "_Cells"})
      keys.push_back({std::string(sheet) + part, ResourceFile::Main, 1});
  return keys;
}

}  // namespace twk
