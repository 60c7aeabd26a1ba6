#include "data/MarineRules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "base/Csv.h"
#include "data/MemoryMap.h"

namespace twk::marine {

namespace {

#include "data/MarineData.inc"

// The data files as the program reads them. They are the checked-in files
// of data/, so a row that does not parse is a build of wrong data: such a
// row is left out (the tests read every row).
struct Tables {
  std::map<std::string, std::string, std::less<>> mids;
  std::map<std::int64_t, int> intDuplexByShipFrequency;  // Hz -> channel number
};

std::map<std::string, int> Columns(const CsvRow& header) {
  std::map<std::string, int> index;
  for (std::size_t i = 0; i < header.size(); ++i) index[header[i]] = static_cast<int>(i);
  return index;
}

std::int64_t Hertz(const std::string& mhz) { return std::llround(std::strtod(mhz.c_str(), nullptr) * 1e6); }

Tables Load() {
  Tables t;
  const CsvParseResult mids = CsvParse(kMidAllocationsCsv);
  for (std::size_t r = 1; r < mids.rows.size(); ++r)
    if (mids.rows[r].size() == 2 && mids.rows[r][0].size() == 3) t.mids[mids.rows[r][0]] = mids.rows[r][1];

  const CsvParseResult plan = CsvParse(kMarineChannelsCsv);
  if (plan.rows.empty()) return t;
  std::map<std::string, int> col = Columns(plan.rows[0]);
  for (const char* c : {"channel", "ship_tx_mhz", "int_simplex"})
    if (!col.count(c)) return t;
  for (std::size_t r = 1; r < plan.rows.size(); ++r) {
    const CsvRow& row = plan.rows[r];
    if (row.size() != plan.rows[0].size()) continue;
    const std::string& channel = row[static_cast<std::size_t>(col["channel"])];
    if (channel.empty() || channel.back() == 'A') continue;  // the plain channels
    const int number = std::atoi(channel.c_str());
    const std::int64_t tx = Hertz(row[static_cast<std::size_t>(col["ship_tx_mhz"])]);
    if (row[static_cast<std::size_t>(col["int_simplex"])] == "0") t.intDuplexByShipFrequency[tx] = number;
  }
  return t;
}

const Tables& Data() {
  static const Tables tables = Load();
  return tables;
}

bool Digits(std::string_view s) {
  return s.size() == 9 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

MmsiClass WithMid(MmsiForm form, std::string_view digits, std::size_t at) {
  return {form, std::string(digits.substr(at, 3))};
}

}  // namespace

MmsiClass ClassifyMmsi(std::string_view d) {
  if (!Digits(d)) return {};
  if (d[0] >= '2' && d[0] <= '7') return WithMid(MmsiForm::ShipStation, d, 0);
  if (StartsWith(d, "00")) return WithMid(MmsiForm::CoastStation, d, 2);
  if (StartsWith(d, "0")) return WithMid(MmsiForm::GroupCall, d, 1);
  if (StartsWith(d, "111")) return WithMid(MmsiForm::SarAircraft, d, 3);
  if (StartsWith(d, "8")) return WithMid(MmsiForm::Handheld, d, 1);
  if (StartsWith(d, "98")) return WithMid(MmsiForm::CraftOfParentShip, d, 2);
  if (StartsWith(d, "99")) return WithMid(MmsiForm::AidToNavigation, d, 2);
  if (StartsWith(d, "970")) return {MmsiForm::AisSart, {}};
  if (StartsWith(d, "972")) return {MmsiForm::ManOverboard, {}};
  if (StartsWith(d, "974")) return {MmsiForm::EpirbAis, {}};
  return {};
}

const std::string& MidAdministration(std::string_view mid) {
  static const std::string none;
  const auto& mids = Data().mids;
  const auto it = mids.find(mid);
  return it == mids.end() ? none : it->second;
}

int AllocatedMidCount() { return static_cast<int>(Data().mids.size()); }

std::string FourDigitDesignator(int slot) {
  if (slot < 0 || slot >= mem::kFirstFreeSlot || slot % 2 == 0) return {};
  const int n = slot / 2;
  // The channels that have a coast station frequency in the international
  // table: 01-05, 07, 18-28, 60-66 and 78-88 (87 and 88 are simplex voice
  // channels now, their coast frequencies are AIS 1 and AIS 2, 2087 and
  // 2088; US 88A is the ship side alone, 1088).
  const bool coastSide =
      (n >= 1 && n <= 5) || n == 7 || (n >= 18 && n <= 28) || (n >= 60 && n <= 66) || (n >= 78 && n <= 88);
  if (!coastSide) return {};
  char buf[8];
  std::snprintf(buf, sizeof buf, "10%02d", n);
  return buf;
}

bool InShipTransmitBand(std::int64_t hz) { return hz >= kShipTransmitLow && hz <= kShipTransmitHigh; }
bool InReceiveBand(std::int64_t hz) { return hz >= kReceiveLow && hz <= kReceiveHigh; }

int IntDuplexChannelOfShipFrequency(std::int64_t hz) {
  const auto& table = Data().intDuplexByShipFrequency;
  const auto it = table.find(hz);
  return it == table.end() ? 0 : it->second;
}

}  // namespace twk::marine
