#include "data/MarineAdvice.h"

#include <cstdio>

#include "base/Csv.h"
#include "data/Codecs.h"
#include "data/ItemRecord.h"
#include "data/MarineRules.h"
#include "data/MemoryMap.h"
#include "text/TextStore.h"

namespace twk {

namespace {

constexpr const char* kFreeSheet = "GI_Sheet_FreeCh";
constexpr const char* kDirectorySheet = "GI_Sheet_DscIndId";
constexpr const char* kOwnSheet = "GI_Sheet_SelfId";

// The texts: the names of the MMSI forms (one line per form, in the order
// of marine::MmsiForm) and the advice sentences with %1, %2 ... for the
// values put in.
constexpr const char* kFormNames = "GI_AppInd_Advice_MmsiForms";
constexpr const char* kTexts = "GI_AppInd_Advice";
enum Text {
  kOwnNotShip = 0,
  kDirectoryForm,
  kMidNotAllocated,
  kOwnAdministration,
  kTransmitOutside,
  kReceiveOutside,
  kSimplexOnDuplex,
  kStatusOne,
  kStatusMore,
  kTextCount
};

std::string Line(const char* key, int n) { return MainText().GetLine(key, n); }

// The resource sentence with %1 ... %9 replaced by `args`; "%%" is a percent
// sign. A number without an argument stays as written.
std::string Fill(const std::string& sentence, const std::vector<std::string>& args) {
  std::string out;
  for (std::size_t i = 0; i < sentence.size(); ++i) {
    const char c = sentence[i];
    if (c == '%' && i + 1 < sentence.size()) {
      const char next = sentence[i + 1];
      if (next == '%') {
        out += '%';
        ++i;
        continue;
      }
      if (next >= '1' && next <= '9' && static_cast<std::size_t>(next - '1') < args.size()) {
        out += args[static_cast<std::size_t>(next - '1')];
        ++i;
        continue;
      }
    }
    out += c;
  }
  return out;
}

std::string Say(Text t, const std::vector<std::string>& args) { return Fill(Line(kTexts, t), args); }

std::string FormName(marine::MmsiForm form) { return Line(kFormNames, static_cast<int>(form)); }

std::string DigitsOfPacked(const std::uint8_t* id) {
  std::string s;
  for (int i = 0; i < mem::kPackedIdSize; ++i) {
    s += static_cast<char>('0' + id[i] / 10 % 10);
    s += static_cast<char>('0' + id[i] % 10);
  }
  return s.substr(0, 9);
}

std::string Mhz(std::int64_t hz) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%.3f", static_cast<double>(hz) / 1e6);
  return buf;
}

// The title a sheet's style gives it (its key when it has none), without
// building the sheet.
std::string TitleOf(const std::string& key) {
  const std::string style = MainText().GetLine(key + "_Style", 0);
  const std::string marker = "(TitleString=";
  const std::size_t at = style.find(marker);
  if (at == std::string::npos) return key;
  const std::size_t from = at + marker.size();
  const std::size_t to = style.find(')', from);
  const std::string title = style.substr(from, to == std::string::npos ? std::string::npos : to - from);
  return title.empty() ? key : title;
}

void MidAdvice(const marine::MmsiClass& c, const std::string& digits, const std::string& sheet, int row,
               std::vector<AdviceItem>& out) {
  if (!c.mid.empty() && marine::MidAdministration(c.mid).empty())
    out.push_back({sheet, row, Say(kMidNotAllocated, {digits, c.mid})});
}

void UserChannels(EepromImage& image, std::vector<AdviceItem>& out) {
  ItemRecord rec(&image);
  for (int i = 0; i < mem::kFreeChannelCount; ++i) {
    rec.Load(RecordKind::FreeChannel, i);
    if (!rec.IsLoaded()) continue;
    const int row = i + 1;
    const std::int64_t rx = rec.firstFrequency;
    const std::int64_t tx = rec.secondFrequency;
    if (!rec.firstEmpty && !marine::InReceiveBand(rx))
      out.push_back({kFreeSheet, row,
                     Say(kReceiveOutside,
                         {codec::FormatFrequency(rx), Mhz(marine::kReceiveLow), Mhz(marine::kReceiveHigh)})});
    if (!rec.secondEmpty && !marine::InShipTransmitBand(tx))
      out.push_back({kFreeSheet, row,
                     Say(kTransmitOutside, {codec::FormatFrequency(tx), Mhz(marine::kShipTransmitLow),
                                            Mhz(marine::kShipTransmitHigh)})});
    if (!rec.firstEmpty && !rec.secondEmpty && rx == tx) {
      const int channel = marine::IntDuplexChannelOfShipFrequency(tx);
      if (channel > 0) {
        const std::string number = (channel < 10 ? "0" : "") + std::to_string(channel);
        out.push_back({kFreeSheet, row,
                       Say(kSimplexOnDuplex, {codec::FormatFrequency(tx), number,
                                              marine::FourDigitDesignator(2 * channel + 1)})});
      }
    }
  }
}

void Directory(EepromImage& image, std::vector<AdviceItem>& out) {
  ItemRecord rec(&image);
  for (int i = 0; i < mem::kDscIdCount; ++i) {
    rec.Load(RecordKind::DscId, i);
    if (!rec.IsLoaded() || !rec.valid) continue;
    const std::string digits = DigitsOfPacked(rec.id.data());
    const marine::MmsiClass c = marine::ClassifyMmsi(digits);
    // Ships, coast stations and groups are what a directory holds.
    const bool usual = c.form == marine::MmsiForm::ShipStation || c.form == marine::MmsiForm::CoastStation ||
                       c.form == marine::MmsiForm::GroupCall;
    if (!usual) out.push_back({kDirectorySheet, i + 1, Say(kDirectoryForm, {digits, FormName(c.form)})});
    MidAdvice(c, digits, kDirectorySheet, i + 1, out);
  }
}

void OwnMmsi(const EepromImage& image, MarineAdviceReport& report) {
  std::uint8_t id[mem::kPackedIdSize];
  image.ReadBlock(mem::kSelfId, id, mem::kPackedIdSize);
  if (!IsValidPackedId(id)) return;
  const std::string digits = DigitsOfPacked(id);
  const marine::MmsiClass c = marine::ClassifyMmsi(digits);
  if (c.form != marine::MmsiForm::ShipStation)
    report.items.push_back({kOwnSheet, 0, Say(kOwnNotShip, {digits, FormName(c.form)})});
  MidAdvice(c, digits, kOwnSheet, 0, report.items);
  const std::string& administration = c.mid.empty() ? std::string() : marine::MidAdministration(c.mid);
  if (!administration.empty())
    report.ownMmsiInfo = {kOwnSheet, 0, Say(kOwnAdministration, {digits, c.mid, administration})};
}

}  // namespace

MarineAdviceReport MarineAdvice(const EepromImage& original) {
  EepromImage image(original);  // the record views need a writable image
  MarineAdviceReport report;
  UserChannels(image, report.items);
  Directory(image, report.items);
  OwnMmsi(image, report);
  return report;
}

std::string AdviceWhereAndWhat(const AdviceItem& item) {
  std::string s = TitleOf(item.sheetKey) + ": ";
  if (item.row > 0) s += "row " + std::to_string(item.row) + ": ";
  return s + item.text;
}

std::vector<std::string> MarineAdviceLines(const EepromImage& image) {
  const MarineAdviceReport report = MarineAdvice(image);
  std::vector<std::string> lines;
  for (const AdviceItem& item : report.items)
    lines.push_back("ADVICE: " + Latin1ToUtf8(AdviceWhereAndWhat(item)));
  if (report.HasInfo()) lines.push_back("INFO: " + Latin1ToUtf8(AdviceWhereAndWhat(report.ownMmsiInfo)));
  return lines;
}

std::string AdviceStatusNote(const MarineAdviceReport& report) {
  if (report.items.empty()) return {};
  const std::string first = AdviceWhereAndWhat(report.items.front());
  if (report.items.size() == 1) return Say(kStatusOne, {first});
  return Say(kStatusMore, {first, std::to_string(report.items.size())});
}

std::vector<KeyUse> MarineAdviceKeys() {
  std::vector<KeyUse> keys = {{kFormNames, ResourceFile::Main, marine::kMmsiFormCount},
                              {kTexts, ResourceFile::Main, kTextCount}};
  for (const char* sheet : {kFreeSheet, kDirectorySheet, kOwnSheet})
    keys.push_back({std::string(sheet) + "_Style", ResourceFile::Main, 1});
  return keys;
}

}  // namespace twk
